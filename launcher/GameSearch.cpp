#include "launcher/GameSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace {

using platform::PathDelim;

constexpr int kDeepest = 3;

template <typename Names>
bool IsOneOf(std::string_view name, const Names& names) {
    return std::any_of(names.begin(), names.end(), [&](std::string_view other) {
        return platform::SameTextIgnoringCase(name, other);
    });
}

// The folders under drive_c that get a walk of their own.
constexpr std::array<std::string_view, 3> kGameRoots = {"Games", "Program Files",
                                                        "Program Files (x86)"};

// The folders under drive_c that Wine makes for Windows itself.
constexpr std::array<std::string_view, 2> kWindowsOwn = {"windows", "users"};

struct Entry {
    std::string name;
    bool folder = false;
    bool game = false;  // a file "Rovalt.exe" in any letter case
    std::int64_t written = 0;
};

// The folder's subfolders and its game file; symlinks count as what they point to. Only what
// the listing cannot tell is asked of each entry.
std::vector<Entry> ReadFolder(const std::string& folder) {
    std::vector<Entry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing) return entries;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        const bool game = platform::SameTextIgnoringCase(name, "Rovalt.exe");
        const bool known = entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK;
        if (name == "." || name == ".." || (known && entry->d_type != DT_DIR && !game)) continue;
        if (known && entry->d_type == DT_DIR) {
            entries.push_back({.name = std::string(name), .folder = true});
            continue;
        }
        struct stat info {};
        if (stat((folder + PathDelim).append(name).c_str(), &info) != 0) continue;
        entries.push_back({.name = std::string(name),
                           .folder = S_ISDIR(info.st_mode),
                           .game = game && S_ISREG(info.st_mode),
                           .written = info.st_mtim.tv_sec});
    }
    return entries;
}

// The prefixes, each a folder that may hold drive_c.
std::vector<std::string> Prefixes(const TGameSearch& where) {
    std::vector<std::string> prefixes;
    const auto addFoldersOf = [&](const std::string& base, const char* folder,
                                  std::string_view namesStart) {
        if (!base.starts_with(PathDelim)) return;
        const std::string parent = base + folder;
        for (const Entry& entry : ReadFolder(parent))
            if (entry.folder && entry.name.starts_with(namesStart))
                prefixes.push_back(parent + PathDelim + entry.name);
    };
    addFoldersOf(where.Home, "", ".wine");
    addFoldersOf(where.Home, "/Games", "");
    addFoldersOf(where.DataHome, "/bottles/bottles", "");
    addFoldersOf(where.Home, "/.var/app/com.usebottles.bottles/data/bottles/bottles", "");
    return prefixes;
}

}  // namespace

std::string NewestInstalledGame(const TGameSearch& where) {
    struct Walk {
        std::string folder;
        int depth;
        bool isDriveC;
    };
    std::deque<Walk> due;
    for (const std::string& prefix : Prefixes(where)) {
        const std::string driveC = prefix + "/drive_c";
        due.push_back({driveC, 0, true});
        for (const std::string_view root : kGameRoots)
            due.push_back({(driveC + PathDelim).append(root), 0, false});
    }
    std::string newest;
    std::int64_t newestWritten = 0;
    for (int reads = 0; !due.empty() && reads < kMostFolderReads; ++reads) {
        const Walk walk = std::move(due.front());
        due.pop_front();
        for (const Entry& entry : ReadFolder(walk.folder)) {
            if (entry.game && (newest.empty() || entry.written > newestWritten)) {
                newest = walk.folder;
                newestWritten = entry.written;
            }
            const bool skipped = walk.isDriveC && (IsOneOf(entry.name, kWindowsOwn) ||
                                                   IsOneOf(entry.name, kGameRoots));
            if (entry.folder && walk.depth < kDeepest && !skipped)
                due.push_back({walk.folder + PathDelim + entry.name, walk.depth + 1, false});
        }
    }
    return newest;
}
