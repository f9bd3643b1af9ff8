#include "launcher/GameSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/FolderWalk.h"
#include "platform/core/NativePath.h"
#include "platform/core/Text.h"
#include "platform/core/setups/Setup.h"

namespace {

using platform::PathDelim;

constexpr int kDeepest = 3;
constexpr int kDeepestInAGame = 2;
constexpr std::string_view kDriveC = "/drive_c";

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

// The time the file was last written, in seconds; 0 when it cannot be told.
std::int64_t WrittenTime(const std::string& file) {
    struct stat info {};
    return stat(file.c_str(), &info) == 0 ? info.st_mtim.tv_sec : 0;
}

// The prefixes, each a folder that may hold drive_c.
std::vector<std::string> Prefixes(const GameSearch& where) {
    std::vector<std::string> prefixes;
    const auto addFoldersOf = [&](const std::string& base, const char* folder,
                                  std::string_view namesStart) {
        if (!base.starts_with(PathDelim)) return;
        const std::string parent = base + folder;
        // The name decides first: an entry of the home that is no prefix is never looked at.
        const auto isPrefix = [&](std::string_view name) { return name.starts_with(namesStart); };
        for (const platform::FolderEntry& entry : platform::ReadFolder(parent, isPrefix))
            if (entry.Folder) prefixes.push_back(parent + PathDelim + entry.Name);
    };
    addFoldersOf(where.Home, "", ".wine");
    addFoldersOf(where.Home, "/Games", "");
    addFoldersOf(where.DataHome, "/bottles/bottles", "");
    addFoldersOf(where.Home, "/.var/app/com.usebottles.bottles/data/bottles/bottles", "");
    return prefixes;
}

// Where the walk of the prefixes starts: each prefix's drive_c and its game roots, each root as
// it is spelled on disk, in whatever letter case the installer gave it. The walk of drive_c
// passes over exactly these roots, so that each is walked once.
struct PrefixStarts {
    std::vector<std::string> Folders;
    std::set<std::string> GameRoots;
};

PrefixStarts StartsIn(const std::vector<std::string>& prefixes) {
    PrefixStarts starts;
    const platform::FolderListings listings;
    for (const std::string& prefix : prefixes) {
        const std::string driveC = prefix + std::string(kDriveC);
        struct stat info {};
        if (stat(driveC.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        starts.Folders.push_back(driveC);
        for (const std::string_view root : kGameRoots) {
            const std::string path = platform::NativePath((driveC + PathDelim).append(root));
            starts.Folders.push_back(path);
            starts.GameRoots.insert(path);
        }
    }
    return starts;
}

// The folders of the games the setups know of, each once; one that is a prefix's drive_c or a
// game root is walked as such already.
std::vector<std::string> GameFolders(const GameSearch& where, const PrefixStarts& prefixes) {
    const platform::SetupPlaces places{
        .home = where.Home, .dataHome = where.DataHome, .configHome = where.ConfigHome};
    std::set<std::string> seen(prefixes.Folders.begin(), prefixes.Folders.end());
    std::vector<std::string> folders;
    for (platform::InstalledGame& game : platform::InstalledGames(places))
        if (seen.insert(game.folder).second) folders.push_back(std::move(game.folder));
    return folders;
}

// The newest "Rovalt.exe" of the entries shown to it.
class NewestGame {
public:
    void Consider(const platform::WalkedFolder& folder, const platform::FolderEntry& entry) {
        if (!entry.File || !platform::SameTextIgnoringCase(entry.Name, "Rovalt.exe")) return;
        const std::int64_t written = WrittenTime(folder.Path + PathDelim + entry.Name);
        if (folder_.empty() || written > written_) {
            folder_ = folder.Path;
            written_ = written;
        }
    }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    std::int64_t written_ = 0;
};

}  // namespace

std::string NewestInstalledGame(const GameSearch& where) {
    const PrefixStarts prefixes = StartsIn(Prefixes(where));
    const std::vector<std::string> games = GameFolders(where, prefixes);
    NewestGame newest;
    platform::WalkFolders(
        prefixes.Folders, {.Deepest = kDeepest, .MostReads = kMostFolderReads},
        [&](const platform::WalkedFolder& folder, const platform::FolderEntry& entry) {
            newest.Consider(folder, entry);
            // The game roots in drive_c are starts of their own.
            const bool inDriveC = folder.Depth == 0 && folder.Path.ends_with(kDriveC);
            return !(inDriveC &&
                     (IsOneOf(entry.Name, kWindowsOwn) ||
                      prefixes.GameRoots.contains(folder.Path + PathDelim + entry.Name)));
        });
    // The games get reads of their own: a large library leaves the prefixes theirs.
    platform::WalkFolders(
        games, {.Deepest = kDeepestInAGame, .MostReads = kMostGameFolderReads},
        [&](const platform::WalkedFolder& folder, const platform::FolderEntry& entry) {
            newest.Consider(folder, entry);
            return true;
        });
    return newest.Folder();
}
