#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The program joins paths with this delimiter by plain concatenation.
inline constexpr char PathDelim = '/';

// The process's current folder, absolute, without a trailing delimiter except for the root. A
// folder reached through a symlink keeps the name it was reached by: $PWD when it names the
// current folder, as `pwd -L` reports it, with each name spelled as its folder lists it
// (ListedPath), also where it was reached in another letter case.
std::string GetCurrentDir();

// The path as the program keeps a folder: absolute (a relative one is taken from the current
// folder), without ".", "..", doubled or trailing delimiters, each existing name in its letter
// case on disk (ListedPath), also on a file system that finds it in any letter case. Symlinks
// stay as they are: ".." leaves the name it follows, as `cd` does.
std::string TidyPath(const std::string& path);

// The path with every symlink resolved, as far as it exists, and spelled as TidyPath spells it.
std::string ResolvedPath(const std::string& path);

// True only for a regular file (a folder of that name does not count). The name is taken as
// NativePath takes it, so Windows-style names typed by the user find the same files. A query
// that fails for any reason is "no file".
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// What tells one state of a regular file from another, as one stat tells it: which file it is,
// its size, the time it was last written and the time its attributes last changed (a file put in
// its place, a write and a change of its permissions each change it). Anything that is no
// regular file has the stamp of a missing file. Equal stamps: no change was seen. The name is
// taken as FileExists takes it.
struct FileStamp {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t WrittenNanoseconds = 0;
    std::int64_t ChangedNanoseconds = 0;

    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// The first bytes of a regular file, at most limit of them, or nothing when the name is no
// regular file or cannot be read. The file is opened without blocking, so a FIFO or a device in
// its place costs no wait. The name is taken as FileExists takes it.
std::optional<std::string> ReadFileHead(const std::string& path, std::size_t limit);

// The folder part of a path: all before its last delimiter, the root for a name in the root, and
// empty for a name without a folder.
std::string ExtractFileDir(const std::string& path);

// Drops one trailing delimiter, except from the root folder.
std::string ExcludeTrailingPathDelimiter(const std::string& path);

// Creates the folder and any missing parents by exactly the name given, as std::filesystem's
// create_directories does, each with the permissions the umask leaves of 0777. Empty when the
// folder is there afterwards; otherwise why not, in the system's words ("Not a directory"). The
// one way the program makes folders: its own under the XDG base folders, and ForceDirectories.
std::string CreateFolders(const std::string& path);

// Creates the folder and any missing parents, reusing the folders that NativePath finds. An empty
// name raises EInOutError; a folder that cannot be created otherwise returns false.
bool ForceDirectories(const std::string& path);

}  // namespace platform
