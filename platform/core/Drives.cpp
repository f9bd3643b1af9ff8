#include "platform/core/Drives.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/core/Files.h"

namespace platform {

namespace {

constexpr std::size_t kMostMountTableBytes = 1024 * 1024;
constexpr std::array<std::string_view, 3> kDriveFolders = {"/media/", "/run/media/", "/mnt/"};

// A mount table field with its octal escapes ("\040" for a blank) undone.
std::string Unescaped(std::string_view field) {
    std::string text;
    for (size_t at = 0; at < field.size(); ++at) {
        const auto isOctal = [&](size_t i) { return field[i] >= '0' && field[i] <= '7'; };
        if (field[at] == '\\' && at + 3 < field.size() && isOctal(at + 1) && isOctal(at + 2) &&
            isOctal(at + 3)) {
            text += static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 +
                                      (field[at + 3] - '0'));
            at += 3;
        } else {
            text += field[at];
        }
    }
    return text;
}

// The second field of a mount table line.
std::string_view MountPoint(std::string_view line) {
    const size_t start = line.find(' ');
    if (start == line.npos) return {};
    line.remove_prefix(start + 1);
    return line.substr(0, line.find(' '));
}

bool IsDriveFolder(const std::string& folder) {
    return std::any_of(kDriveFolders.begin(), kDriveFolders.end(), [&](std::string_view base) {
        return folder.size() > base.size() && folder.starts_with(base);
    });
}

}  // namespace

std::vector<std::string> MountedDrives(std::string_view mountTable) {
    std::vector<std::string> drives;
    while (!mountTable.empty()) {
        const size_t end = std::min(mountTable.find('\n'), mountTable.size());
        std::string folder = Unescaped(MountPoint(mountTable.substr(0, end)));
        mountTable.remove_prefix(std::min(end + 1, mountTable.size()));
        if (IsDriveFolder(folder) &&
            std::find(drives.begin(), drives.end(), folder) == drives.end())
            drives.push_back(std::move(folder));
    }
    return drives;
}

std::vector<Drive> Drives(const std::string& home, const std::vector<std::string>& mounted,
                          const std::vector<InstalledGame>& games) {
    std::vector<Drive> drives{{"/", "/"}};
    if (home.starts_with(PathDelim)) drives.push_back({home, home});
    for (const std::string& folder : mounted) drives.push_back({folder, folder});
    for (const InstalledGame& game : games)
        drives.push_back({game.setup + ": " + game.name, game.folder});
    return drives;
}

std::vector<Drive> CurrentDrives() {
    const SetupPlaces places = CurrentSetupPlaces();
    const std::optional<std::string> table =
        ReadFileHead("/proc/self/mounts", kMostMountTableBytes);
    return Drives(places.home, MountedDrives(table.value_or("")), InstalledGames(places));
}

}  // namespace platform
