/*
 * Converts and compares text by fixed ASCII rules, independent of the locale. The functions keep
 * no state between calls; StrToInt reports bad input by raising, while the others have no failure
 * result of their own.
 */
#include "platform/core/Text.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/Exception.h"

namespace platform {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void FailConversion(const std::string& text) {
    throw EConvertError("'" + text + "' ist kein gültiger Integerwert");
}

}  // namespace

int StrToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }

    if (i == text.size()) FailConversion(text);
    // One past the largest magnitude, so that -2147483648 converts too.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        // HexDigit also accepts letters, so the base test is what refuses "1a" as a decimal
        // number.
        if (digit < 0 || digit >= base) FailConversion(text);
        value = value * base + digit;
        // Testing after every digit keeps value small enough that the next multiplication cannot
        // overflow 64 bits. Hexadecimal gets the same signed limit: "$7FFFFFFF" converts,
        // "$80000000" raises, "-$80000000" converts.
        if (value > limit) FailConversion(text);
    }
    return static_cast<int>(negative ? -value : value);
}

std::string RemoveAll(const std::string& text, const std::string& pattern) {
    // An empty pattern is found everywhere without moving the scan forward, so the loop would
    // never end.
    if (pattern.empty()) return text;
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from)) {
        result.append(text, from, at - from);
        from = at + pattern.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // Given both ends, std::equal also returns false for texts of different lengths.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    // The length test comes first because the subtraction below would wrap for a text shorter than
    // the ending.
    return text.size() >= ending.size() &&
           SameTextIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

}  // namespace platform
