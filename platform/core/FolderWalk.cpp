/*
 * Lists single folders and walks trees of them within bounds. WalkFolders takes the front folder
 * of a queue, has ReadFolder list it and appends the subfolders its callback accepts, so depth
 * never decreases along the queue. Entries keep the order readdir gives them; nothing sorts them.
 */
#include "platform/core/FolderWalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <deque>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/core/Files.h"

namespace platform {

namespace {

// The path of a name in the folder; the root folder already ends with the delimiter.
std::string Joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (!path.ends_with(PathDelim)) path += PathDelim;
    return path.append(name);
}

}  // namespace

std::vector<FolderEntry> ReadFolder(const std::string& folder, const NameFilter& wanted) {
    std::vector<FolderEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing) return entries;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == ".." || (wanted && !wanted(name))) continue;
        // Some file systems report no type, and a link's own type says nothing of its target; both
        // need the stat below.
        if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) {
            entries.push_back({.Name = std::string(name),
                               .Folder = entry->d_type == DT_DIR,
                               .File = entry->d_type == DT_REG});
            continue;
        }
        struct stat info {};
        // stat follows links, so it fails for a broken one, and also for an entry deleted since it
        // was listed.
        if (stat(Joined(folder, name).c_str(), &info) != 0) continue;
        entries.push_back({.Name = std::string(name),
                           .Folder = S_ISDIR(info.st_mode),
                           .File = S_ISREG(info.st_mode)});
    }
    return entries;
}

void WalkFolders(const std::vector<std::string>& starts, WalkBounds bounds, const WalkLook& look) {
    std::deque<WalkedFolder> due;
    for (const std::string& start : starts) due.push_back({.Path = start, .Below = {}, .Depth = 0});
    // An unreadable folder yields no entries but still uses up one read.
    for (int reads = 0; !due.empty() && reads < bounds.MostReads; ++reads) {
        const WalkedFolder folder = std::move(due.front());
        due.pop_front();
        for (const FolderEntry& entry : ReadFolder(folder.Path)) {
            // look comes first, so it also sees entries too deep to descend into: with Deepest 1,
            // folders at depth 1 are read and shown, but theirs are not queued. Links back to a
            // parent are followed, and the bounds end such loops.
            if (!look(folder, entry) || !entry.Folder || folder.Depth >= bounds.Deepest) continue;
            due.push_back(
                {.Path = Joined(folder.Path, entry.Name),
                 .Below = folder.Below.empty() ? entry.Name : Joined(folder.Below, entry.Name),
                 .Depth = folder.Depth + 1});
        }
    }
}

}  // namespace platform
