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

// Lower case by Unicode's rules, as Wine compares names; ASCII alone on a system without a
// UTF-8 locale.
char32_t Lower(char32_t c) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 != nullptr) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), utf8));
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The length of the UTF-8 sequence that the byte starts; 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >> 5 == 0x06) return 2;
    if (lead >> 4 == 0x0E) return 3;
    if (lead >> 3 == 0x1E) return 4;
    return 0;
}

// The name's characters in lower case. A byte outside a valid UTF-8 sequence stands for itself
// and equals no character.
std::u32string Folded(std::string_view name) {
    constexpr char32_t kLoneByte = 0x110000;  // beyond Unicode
    std::u32string folded;
    for (size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const size_t length = SequenceLength(lead);
        bool valid = length != 0 && i + length <= name.size();
        char32_t c = length > 1 ? lead & (0x7Fu >> length) : lead;
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        folded += valid ? Lower(c) : static_cast<char32_t>(kLoneByte + lead);
        i += valid ? length : 1;
    }
    return folded;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The entry of the folder that equals the name without regard to case, the first in byte order
// among several; empty when there is none or the folder cannot be read.
std::string CaseVariant(const std::string& folder, const std::string& name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(
        opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!entries) return {};
    const std::u32string wanted = Folded(name);
    std::string found;
    while (const dirent* entry = readdir(entries.get())) {
        const std::string_view candidate = entry->d_name;
        if ((found.empty() || candidate < found) && Folded(candidate) == wanted) found = candidate;
    }
    return found;
}

bool IsLookedUp(std::string_view component) {
    return !component.empty() && component != "." && component != "..";
}

}  // namespace

std::string NativePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', PathDelim);
    if (native.find('\0') != std::string::npos) return native;  // names no file at all
    for (size_t start = 0; start < native.size();) {
        size_t end = std::min(native.find(PathDelim, start), native.size());
        const std::string component = native.substr(start, end - start);
        if (IsLookedUp(component) && !Exists(native.substr(0, end))) {
            const std::string variant = CaseVariant(native.substr(0, start), component);
            if (variant.empty()) break;  // missing in every letter case, and so is all below
            native.replace(start, component.size(), variant);
            end = start + variant.size();
        }
        start = end + 1;
    }
    return native;
}

}  // namespace platform
