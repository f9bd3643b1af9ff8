#include "platform/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/NativePath.h"

namespace platform {

namespace {

bool StatNative(const std::string& path, struct stat& info) {
    return NamesAFile(path) && stat(NativePath(path).c_str(), &info) == 0;
}

bool StatMode(const std::string& path, mode_t kind) {
    struct stat info {};
    return StatNative(path, info) && (info.st_mode & S_IFMT) == kind;
}

// The absolute path without ".", "..", doubled or trailing delimiters; ".." above the root
// stays at the root.
std::string LexicallyNormal(std::string_view absolute) {
    std::vector<std::string_view> names;
    while (!absolute.empty()) {
        const size_t delimiter = std::min(absolute.find(PathDelim), absolute.size());
        const std::string_view name = absolute.substr(0, delimiter);
        absolute.remove_prefix(std::min(delimiter + 1, absolute.size()));
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
    }
    std::string normal;
    for (const std::string_view name : names) (normal += PathDelim) += name;
    return normal.empty() ? std::string(1, PathDelim) : normal;
}

bool SameFolder(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The first bytes of the open file, at most limit of them; nothing when it is no regular file
// or a read fails.
std::optional<std::string> ReadHead(int file, std::size_t limit) {
    struct stat info {};
    if (fstat(file, &info) != 0 || (info.st_mode & S_IFMT) != S_IFREG) return std::nullopt;
    // Room for the file and a byte more, which a file that grew meanwhile fills, up to the limit:
    // a small file under a large limit costs no large buffer.
    std::string head(std::min<std::uint64_t>(limit, std::uint64_t(info.st_size) + 1), '\0');
    std::size_t size = 0;
    while (size < limit) {
        if (size == head.size()) head.resize(std::min(limit, size * 2));
        const ssize_t count = read(file, head.data() + size, head.size() - size);
        if (count == 0) break;
        if (count < 0 && errno != EINTR) return std::nullopt;
        size += count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    head.resize(size);
    return head;
}

// The current folder by the name it was reached by, in the letter case it was reached in.
std::string CurrentDirAsReached() {
    const char* const logical = std::getenv("PWD");
    if (logical != nullptr && logical[0] == PathDelim && LexicallyNormal(logical) == logical &&
        SameFolder(logical, "."))
        return logical;
    std::vector<char> buffer(PATH_MAX);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return std::string(1, PathDelim);
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

std::string GetCurrentDir() { return ListedPath(CurrentDirAsReached()); }

bool FileExists(const std::string& path) { return StatMode(path, S_IFREG); }

bool DirectoryExists(const std::string& path) { return StatMode(path, S_IFDIR); }

FileStamp StampOf(const std::string& path) {
    struct stat info {};
    if (!StatNative(path, info) || (info.st_mode & S_IFMT) != S_IFREG) return {};
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    const auto nanoseconds = [](const timespec& time) {
        return time.tv_sec * kNanosecondsPerSecond + time.tv_nsec;
    };
    return {.Exists = true,
            .Device = info.st_dev,
            .Inode = info.st_ino,
            .Size = info.st_size,
            .WrittenNanoseconds = nanoseconds(info.st_mtim),
            .ChangedNanoseconds = nanoseconds(info.st_ctim)};
}

std::string TidyPath(const std::string& path) {
    std::string slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', PathDelim);
    if (!slashed.starts_with(PathDelim)) slashed = CurrentDirAsReached() + PathDelim + slashed;
    return ListedPath(LexicallyNormal(slashed));
}

std::string ResolvedPath(const std::string& path) {
    const FolderListings listings;  // both spellings below read each folder once
    std::string tidy = TidyPath(path);
    if (!NamesAFile(path)) return tidy;
    std::error_code failure;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(tidy, failure);
    // A symlink may name its target in any letter case.
    return failure ? tidy : TidyPath(resolved.string());
}

std::optional<std::string> ReadFileHead(const std::string& path, std::size_t limit) {
    if (!NamesAFile(path)) return std::nullopt;
    const int file = open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    std::optional<std::string> head = ReadHead(file, limit);
    close(file);
    return head;
}

std::string ExtractFileDir(const std::string& path) {
    const size_t delimiter = path.rfind(PathDelim);
    if (delimiter == std::string::npos) return {};
    return path.substr(0, delimiter == 0 ? 1 : delimiter);
}

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (path.size() > 1 && path.back() == PathDelim) return path.substr(0, path.size() - 1);
    return path;
}

std::string CreateFolders(const std::string& path) {
    std::error_code failure;
    std::filesystem::create_directories(path, failure);
    return failure ? failure.message() : std::string();
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) throw EInOutError("Verzeichnis kann nicht erstellt werden");
    return NamesAFile(path) && CreateFolders(NativePath(path)).empty();
}

}  // namespace platform
