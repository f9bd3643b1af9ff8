#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether the text can name a file at all: not empty, and without an embedded NUL, before which
// the system would read it as another, shorter name.
bool NamesAFile(std::string_view path);

// The file-system name for a path as the program builds it or the user types it. Track authors
// run a Windows game under Wine, so names come the Windows way:
//  - a back-slash is a delimiter, like "/";
//  - a component that does not exist with its exact letter case is looked up without regard to
//    case in its folder, as Windows and Wine do: the exact name wins, and among several
//    case-only variants the first in byte order. Only valid UTF-8 is folded: a name with other
//    bytes matches only itself.
// From the first component that exists in no letter case on, the rest stays as it is.
std::string NativePath(const std::string& path);

// NativePath, and each name that exists also spelled as its folder lists it, by the same rules:
// on a file system that finds a name in any letter case (exFAT and vfat drives, case-folding
// folders) the name as typed exists too, but only the listing has it as it is on disk. Elsewhere
// this costs one more lookup of each name, never a listing.
std::string ListedPath(const std::string& path);

// While one lives, NativePath reads each folder's listing at most once on this thread, and looks
// each name up in it once, so that a check asking for several names, or for one name several
// times, in a large folder reads and searches it once. A scope inside another uses the outer
// one's listings. Names made meanwhile with their exact letter case are still found; only case
// variants made meanwhile are not, so a scope spans one check, never a dialog.
class FolderListings {
public:
    // A folder's entry names, and the entry found for each name looked up in it (empty when
    // none was found).
    struct Listing {
        std::vector<std::string> Names;
        std::map<std::string, std::string> Found;
    };

    FolderListings();
    ~FolderListings();
    FolderListings(const FolderListings&) = delete;
    FolderListings& operator=(const FolderListings&) = delete;

private:
    std::map<std::string, Listing> listings_;
    bool outermost_;
};

}  // namespace platform
