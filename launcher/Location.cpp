#include "launcher/Location.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/core/setups/Setup.h"

namespace {

// Enters the folder by the name the user reached it by, which the main window then shows.
bool Enter(const std::string& folder) {
    const std::string tidy = platform::TidyPath(folder);
    if (chdir(tidy.c_str()) == 0) {
        setenv("PWD", tidy.c_str(), 1);
        return true;
    }
    std::fprintf(stderr, "EditorStarter: cannot start in %s: %s\n", folder.c_str(),
                 std::strerror(errno));
    return false;
}

// Longer than any folder name the file can hold; a FIFO or a huge file in the file's place must
// not stop or slow the start.
constexpr size_t kMostRead = 4096;

// The file's first line; empty when the first kMostRead bytes hold no whole line.
std::string FirstLine(const std::string& file) {
    const std::optional<std::string> head = platform::ReadFileHead(file, kMostRead + 1);
    if (!head) return {};
    const size_t end = head->find('\n');
    if (end == std::string::npos && head->size() > kMostRead) return {};
    return head->substr(0, end);
}

std::string Failure(const std::string& file) { return file + ": " + std::strerror(errno); }

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

// The file that a write of the path replaces: the one that a symlink there leads to, through any
// chain of links, as dotfile managers such as GNU stow keep files; the path itself when it is no
// link. It need not exist yet. Empty, with the reason, for links that go round in a circle.
std::string WrittenFile(const std::string& file, std::string& failure) {
    std::filesystem::path path = file;
    for (int links = 0; links <= kMostLinks; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path.string();
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            failure = path.string() + ": " + error.message();
            return {};
        }
        path = path.parent_path() / target;  // an absolute target replaces the whole path
    }
    failure = file + ": " + std::strerror(ELOOP);
    return {};
}

// Writes the folder as the file's one line to a new file that then replaces the old one, so a
// crash or a full disk leaves the previous location; the reason when that fails. A file kept as
// a symlink stays one: the new file goes beside, and replaces, what it leads to.
std::string Store(const std::string& file, const std::string& folder) {
    if (file.empty()) return "neither XDG_CONFIG_HOME nor HOME is set";
    const std::string folderFailure =
        platform::CreateFolders(std::filesystem::path(file).parent_path().string());
    if (!folderFailure.empty()) return file + ": " + folderFailure;
    std::string failure;
    const std::string target = WrittenFile(file, failure);
    if (target.empty()) return failure;
    std::string fresh = target + ".XXXXXX";
    const int descriptor = mkostemp(fresh.data(), O_CLOEXEC);
    if (descriptor < 0) return Failure(target);
    // The file that is replaced keeps its permissions; a new one is the user's alone.
    struct stat replaced {};
    if (stat(target.c_str(), &replaced) == 0) fchmod(descriptor, replaced.st_mode & 07777);
    const std::string line = folder + '\n';
    const bool written =
        write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
        fsync(descriptor) == 0;
    std::string reason = written ? std::string() : Failure(fresh);
    if (close(descriptor) != 0 && reason.empty()) reason = Failure(fresh);
    if (reason.empty() && rename(fresh.c_str(), target.c_str()) != 0) reason = Failure(target);
    if (!reason.empty()) unlink(fresh.c_str());
    return reason;
}

}  // namespace

std::string GameExecutable(const std::string& folder) {
    return folder + platform::PathDelim + "Rovalt.exe";
}

bool HoldsTheGame(const std::string& folder) {
    return platform::FileExists(GameExecutable(folder));
}

std::string RememberedLocation::DefaultFile() {
    const std::string config = platform::ConfigHome();
    return config.empty() ? config : config + "/rovalt-editor-starter/location";
}

std::string RememberedLocation::Read() const { return FirstLine(file_); }

void RememberedLocation::Write(const std::string& folder) {
    if (Read() == folder) return;
    const std::string failure = Store(file_, folder);
    if (failure.empty() || reported_) return;
    reported_ = true;
    std::fprintf(stderr, "EditorStarter: cannot remember the game folder: %s\n", failure.c_str());
}

GameSearch UsualPlaces() {
    const platform::SetupPlaces places = platform::CurrentSetupPlaces();
    return {.Home = places.home, .DataHome = places.dataHome, .ConfigHome = places.configHome};
}

void EnterStartFolder(const char* argument, const RememberedLocation& remembered,
                      const GameSearch& usualPlaces) {
    if (argument != nullptr && Enter(argument)) return;
    if (HoldsTheGame(platform::GetCurrentDir())) return;
    const std::string folder = remembered.Read();
    if (!folder.empty() && HoldsTheGame(folder) && Enter(folder)) return;
    const std::string installed = NewestInstalledGame(usualPlaces);
    if (!installed.empty()) Enter(installed);
}
