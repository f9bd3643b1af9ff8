#include "platform/core/NativePath.h"

#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/core/Files.h"

namespace platform {

namespace {

locale_t Utf8() {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return utf8;
}

// Lower and upper case by Unicode's rules, as Wine compares names; ASCII alone on a system
// without a UTF-8 locale.
char32_t Lower(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return Utf8() != nullptr ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), Utf8()))
                             : c;
}

char32_t Upper(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    return Utf8() != nullptr ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), Utf8()))
                             : c;
}

// The length of the UTF-8 sequence that the byte starts; 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >> 5 == 0x06) return 2;
    if (lead >> 4 == 0x0E) return 3;
    if (lead >> 3 == 0x1E) return 4;
    return 0;
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
        return;
    }
    const size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    constexpr unsigned char kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    text += static_cast<char>(kLeads[length] | (c >> (6 * (length - 1))));
    for (size_t k = length - 1; k-- > 0;) text += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

// The name with each character changed, as UTF-8; empty for a name that is no valid UTF-8,
// which is equal to nothing but itself.
std::string Recased(std::string_view name, char32_t (*change)(char32_t)) {
    std::string recased;
    recased.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const size_t length = SequenceLength(lead);
        if (length == 0 || i + length > name.size()) return {};
        char32_t c = length > 1 ? lead & (0x7Fu >> length) : lead;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            if ((next & 0xC0) != 0x80) return {};
            c = (c << 6) | (next & 0x3Fu);
        }
        constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (c < kShortest[length] || surrogate || c > 0x10FFFF) return {};
        AppendUtf8(recased, change(c));
        i += length;
    }
    return recased;
}

// The name in lower case; empty for a name that is no valid UTF-8.
std::string Folded(std::string_view name) { return Recased(name, Lower); }

// Another spelling of the name in letter case, which a file system that ignores case finds as
// the name itself; empty when the name has no letter with a case.
std::string OtherSpelling(std::string_view name) {
    for (const std::string& other : {Folded(name), Recased(name, Upper)})
        if (!other.empty() && other != name) return other;
    return {};
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> ReadListing(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(
        opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!entries) return names;
    while (const dirent* entry = readdir(entries.get())) names.emplace_back(entry->d_name);
    return names;
}

// Whether the name, folded, is the folded name; an ASCII name is compared in place, since
// folding every entry of a large folder would cost more than reading it.
bool FoldsTo(std::string_view name, std::string_view folded) {
    const bool ascii =
        std::none_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; });
    if (!ascii) return Folded(name) == folded;
    return name.size() == folded.size() &&
           std::equal(name.begin(), name.end(), folded.begin(),
                      [](char c, char f) { return static_cast<char>(Lower(c)) == f; });
}

// The name itself when it is listed, else the listed name that folds to the same, the first in
// byte order among several; empty when there is none.
std::string Listed(const std::vector<std::string>& names, const std::string& name,
                   const std::string& folded) {
    std::string found;
    for (const std::string& candidate : names) {
        if (candidate == name) return name;
        if ((found.empty() || candidate < found) && FoldsTo(candidate, folded)) found = candidate;
    }
    return found;
}

thread_local std::map<std::string, FolderListings::Listing>* keptListings = nullptr;

// The entry of the folder that is the name, else the one that equals it without regard to
// case, the first in byte order among several; empty when there is none or the folder cannot be
// read.
std::string CaseVariant(const std::string& folder, const std::string& name) {
    const std::string wanted = Folded(name);
    if (wanted.empty()) return {};
    if (keptListings == nullptr) return Listed(ReadListing(folder), name, wanted);
    auto [listing, read] = keptListings->try_emplace(folder);
    if (read) listing->second.Names = ReadListing(folder);
    auto [found, lookedUp] = listing->second.Found.try_emplace(name);
    if (lookedUp) found->second = Listed(listing->second.Names, name, wanted);
    return found->second;
}

bool IsLookedUp(std::string_view component) {
    return !component.empty() && component != "." && component != "..";
}

// Whether the folder also finds the name in another spelling, as a file system that ignores
// case does; that costs one lookup, never a listing.
bool FoundOtherwiseSpelled(const std::string& folder, std::string_view name) {
    const std::string other = OtherSpelling(name);
    return !other.empty() && Exists(folder + other);
}

enum class Spelling { AsGiven, AsListed };

std::string Native(const std::string& path, Spelling spelling) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', PathDelim);
    if (!NamesAFile(native)) return native;
    // A path that exists as given is its own spelling, found with one lookup instead of one a
    // component.
    if (spelling == Spelling::AsGiven && Exists(native)) return native;
    for (size_t start = 0; start < native.size();) {
        size_t end = std::min(native.find(PathDelim, start), native.size());
        const std::string component = native.substr(start, end - start);
        const bool exists = !IsLookedUp(component) || Exists(native.substr(0, end));
        // Where every spelling exists, only the listing tells the one on disk.
        if (!exists || (spelling == Spelling::AsListed && IsLookedUp(component) &&
                        FoundOtherwiseSpelled(native.substr(0, start), component))) {
            const std::string variant = CaseVariant(native.substr(0, start), component);
            if (variant.empty() && !exists) break;  // missing in every letter case, and all below
            if (!variant.empty()) {
                native.replace(start, component.size(), variant);
                end = start + variant.size();
            }
        }
        start = end + 1;
    }
    return native;
}

}  // namespace

FolderListings::FolderListings() : outermost_(keptListings == nullptr) {
    if (outermost_) keptListings = &listings_;
}

FolderListings::~FolderListings() {
    if (outermost_) keptListings = nullptr;
}

bool NamesAFile(std::string_view path) {
    return !path.empty() && path.find('\0') == std::string_view::npos;
}

std::string NativePath(const std::string& path) { return Native(path, Spelling::AsGiven); }

std::string ListedPath(const std::string& path) { return Native(path, Spelling::AsListed); }

}  // namespace platform
