#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An entry of a folder; a symlink counts as what it points to.
struct FolderEntry {
    std::string Name;
    bool Folder = false;
    bool File = false;  // a regular file
};

// The folder's entries but "." and ".." and broken symlinks, and only those whose names `wanted`
// takes when it is given; none when the folder cannot be read. Only what the listing cannot tell
// is asked of each entry, and only of a wanted one: a large folder costs one read, and a symlink
// to a network folder that stops answering is not touched unless its name is wanted.
using NameFilter = std::function<bool(std::string_view)>;
std::vector<FolderEntry> ReadFolder(const std::string& folder, const NameFilter& wanted = {});

// How far a walk goes: how many folders below its starts it reads, and how many in all.
struct WalkBounds {
    int Deepest = 0;
    int MostReads = 0;
};

// A folder that the walk reads: its path, its path below the start it was reached from
// (empty for a start) and the number of folders between them.
struct WalkedFolder {
    std::string Path;
    std::string Below;
    int Depth = 0;
};

// Reads the starts, then the folders in them, breadth first: shallow folders before deep ones,
// none deeper than the bounds allow and no more of them, so a tree of any size costs a bounded
// time. Each entry read is shown to `look` with its folder; a folder in it is read in turn when
// `look` returns true.
using WalkLook = std::function<bool(const WalkedFolder&, const FolderEntry&)>;
void WalkFolders(const std::vector<std::string>& starts, WalkBounds bounds, const WalkLook& look);

}  // namespace platform
