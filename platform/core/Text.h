#pragma once

#include <string>
#include <string_view>

namespace platform {

// Strict whole-number conversion: leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x" or "0x". Anything else, an empty text or a value outside
// the signed 32-bit range raises EConvertError "'<text>' ist kein gültiger Integerwert".
int StrToInt(const std::string& text);

// Removes every occurrence of pattern in one left-to-right scan. Occurrences never overlap
// and the result is not scanned again, so "a.tr.trkk" less ".trk" is "a.trk".
std::string RemoveAll(const std::string& text, const std::string& pattern);

// Equal when the bytes are, but for the letter case of ASCII letters: the endings and names the
// program looks for are ASCII, and a byte of another character never equals one of them.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending);

}  // namespace platform
