#include "platform/core/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/core/Exception.h"

namespace platform {

namespace {

// Back-slashes become delimiters; a name with an embedded NUL names no file at all.
bool NativePath(const std::string& path, std::string& native) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    native = path;
    std::replace(native.begin(), native.end(), '\\', PathDelim);
    return true;
}

bool StatMode(const std::string& path, mode_t kind) {
    std::string native;
    struct stat info {};
    return NativePath(path, native) && stat(native.c_str(), &info) == 0 &&
           (info.st_mode & S_IFMT) == kind;
}

}  // namespace

std::string GetCurrentDir() {
    std::vector<char> buffer(PATH_MAX);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return std::string(1, PathDelim);
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

bool FileExists(const std::string& path) { return StatMode(path, S_IFREG); }

bool DirectoryExists(const std::string& path) { return StatMode(path, S_IFDIR); }

std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (path.size() > 1 && path.back() == PathDelim) return path.substr(0, path.size() - 1);
    return path;
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) throw EInOutError("Verzeichnis kann nicht erstellt werden");
    std::string native;
    if (!NativePath(path, native)) return false;
    native = ExcludeTrailingPathDelimiter(native);
    if (DirectoryExists(native)) return true;
    const size_t slash = native.rfind(PathDelim);
    if (slash != std::string::npos && slash > 0 && !ForceDirectories(native.substr(0, slash)))
        return false;
    return mkdir(native.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(native));
}

}  // namespace platform
