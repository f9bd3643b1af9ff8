#include "platform/core/Environment.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/core/Files.h"

namespace platform {

namespace {

// The XDG base folder that the variable names, else the folder under the home folder.
std::string BaseFolder(const char* variable, const char* inHome) {
    std::string folder = AbsoluteVariable(variable);
    if (!folder.empty()) return folder;
    const std::string home = AbsoluteVariable("HOME");
    return home.empty() ? home : home + PathDelim + inHome;
}

}  // namespace

std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == PathDelim ? value : "";
}

std::string DataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::string StateHome() { return BaseFolder("XDG_STATE_HOME", ".local/state"); }

bool IsExecutableFile(const std::string& path) {
    return FileExists(path) && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> AbsoluteFolders(const char* variable) {
    const char* const value = std::getenv(variable);
    std::vector<std::string> absolute;
    std::string_view folders = value ? value : "";
    while (!folders.empty()) {
        const size_t colon = std::min(folders.find(':'), folders.size());
        const std::string_view folder = folders.substr(0, colon);
        folders.remove_prefix(std::min(colon + 1, folders.size()));
        if (folder.starts_with(PathDelim)) absolute.emplace_back(folder);
    }
    return absolute;
}

std::string FindProgram(const std::string& name) {
    for (std::string candidate : AbsoluteFolders("PATH")) {
        candidate.append(1, PathDelim).append(name);
        if (IsExecutableFile(candidate)) return candidate;
    }
    return {};
}

}  // namespace platform
