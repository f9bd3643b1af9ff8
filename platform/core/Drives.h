#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/setups/Setup.h"

namespace platform {

// A place that the directory chooser's drives box offers.
struct Drive {
    std::string label;  // as the box shows it
    std::string folder;

    bool operator==(const Drive&) const = default;
};

// The mount points of the mounted drives in a mount table as /proc/self/mounts has it (blanks
// and other bytes written as octal escapes): those below /media, /run/media and /mnt, in the
// table's order, each once.
std::vector<std::string> MountedDrives(std::string_view mountTable);

// The drives box's entries: the file system's root, the home folder, the mounted drives, then
// each installed game, named by its setup and name ("Steam: Rovalt").
std::vector<Drive> Drives(const std::string& home, const std::vector<std::string>& mounted,
                          const std::vector<InstalledGame>& games);

// This machine's entries: its mount table and the games of the user's setups.
std::vector<Drive> CurrentDrives();

}  // namespace platform
