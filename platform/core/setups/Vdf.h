#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Valve's text format, in which Steam keeps its libraries (".vdf") and its app manifests
// (".acf"): keys, each followed by a text or by a section of further keys in braces.
//
//   "AppState"
//   {
//       "appid"      "2345670"
//       "installdir" "Rovalt"     // a comment
//   }
//
// Tokens are quoted (with the escapes \n \t \\ \"; any other back-slash stays as it is) or run
// without quotes up to white space, a brace or a quote. A byte-order mark at the start is
// skipped. Anything else, an unclosed quote or brace, a key without a value, a stray "}", is a
// damaged file.
struct Vdf {
    std::string key{};
    std::string text{};          // a text entry's value
    std::vector<Vdf> entries{};  // a section's entries, in the file's order
    bool isSection{false};

    // The first entry of that key, compared ignoring ASCII letter case, that is a section or a
    // text; null when there is none.
    const Vdf* Section(std::string_view name) const;
    const std::string* Text(std::string_view name) const;
};

// What Steam writes, with room: real config.vdf files run to hundreds of KiB.
inline constexpr std::size_t kVdfFileLimit = 8 * 1024 * 1024;
inline constexpr int kVdfDepthLimit = 64;

// The file's entries as one section without a key; nothing when the text is damaged or its
// sections nest deeper than kVdfDepthLimit.
std::optional<Vdf> ParseVdf(std::string_view text);

// A store file's text: all of a regular file of at most kVdfFileLimit bytes, else nothing.
std::optional<std::string> ReadStoreFile(const std::string& path);

}  // namespace platform
