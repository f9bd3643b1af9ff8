/*
 * Chooses the folder the program starts in and keeps the last game folder in a one-line file.
 * EnterStartFolder turns to the remembered folder only after the argument and the current folder
 * have been ruled out. Write reads the file back first, so an unchanged folder costs no write.
 * Failures to enter or store a folder are printed to stderr, not thrown.
 */
#include "launcher/Location.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/Files.h"
#include "platform/core/NativePath.h"

namespace {

// A variable of the XDG base folders counts only with an absolute path.
std::string AbsoluteVariable(const char* name) {
    // An unset, empty or relative value comes back empty, since an empty string starts with NUL
    // and not the delimiter. DefaultFile then falls back.
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == platform::PathDelim ? value : "";
}

bool Enter(const std::string& folder) {
    if (chdir(platform::NativePath(folder).c_str()) == 0) return true;
    std::fprintf(stderr, "EditorStarter: cannot start in %s: %s\n", folder.c_str(),
                 std::strerror(errno));
    return false;
}

// Writes the folder as the file's one line; the reason when that fails.
std::string Store(const std::string& file, const std::string& folder) {
    if (file.empty()) return "neither XDG_CONFIG_HOME nor HOME is set";
    std::error_code failure;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), failure);
    if (failure) return file + ": " + failure.message();
    std::ofstream out(file, std::ios::trunc);
    // The flush comes before the state is tested, because a full disk may show only when the
    // buffer is written out.
    if (out) out << folder << '\n' << std::flush;
    if (!out) return file + ": " + std::strerror(errno);
    return {};
}

}  // namespace

std::string GameExecutable(const std::string& folder) {
    return folder + platform::PathDelim + "Rovalt.exe";
}

bool HoldsTheGame(const std::string& folder) {
    return platform::FileExists(GameExecutable(folder));
}

std::string TRememberedLocation::DefaultFile() {
    std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::string home = AbsoluteVariable("HOME");
        if (home.empty()) return {};
        config = home + "/.config";
    }
    return config + "/rovalt-editor-starter/location";
}

std::string TRememberedLocation::Read() const {
    std::ifstream in(file_);
    std::string folder;
    std::getline(in, folder);
    // A last line without a newline still counts: getline then sets only the end-of-file state,
    // and the stream tests true.
    return in ? folder : std::string();
}

void TRememberedLocation::Write(const std::string& folder) {
    if (Read() == folder) return;
    const std::string failure = Store(file_, folder);
    if (failure.empty() || reported_) return;
    reported_ = true;
    std::fprintf(stderr, "EditorStarter: cannot remember the game folder: %s\n", failure.c_str());
}

void EnterStartFolder(const char* argument, const TRememberedLocation& remembered) {
    if (argument != nullptr && Enter(argument)) return;
    // A failed Enter leaves the current folder as it was, so this test still sees the original
    // one.
    if (HoldsTheGame(platform::GetCurrentDir())) return;
    const std::string folder = remembered.Read();
    if (!folder.empty() && HoldsTheGame(folder)) Enter(folder);
}
