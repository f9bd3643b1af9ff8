#include "platform/core/setups/SetupYaml.h"

#include <algorithm>
#include <optional>

#include "platform/core/Files.h"

namespace platform {

namespace {

constexpr std::size_t kFileLimit = 64 * 1024;

// White space within a line, to YAML: spaces and tabs (a tab may not indent, but may separate).
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const size_t start = std::min(text.find_first_not_of(kBlanks), text.size());
    text.remove_prefix(start);
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// A value as these programs write it: plain, or in quotes. Any other shape (escapes, collections,
// block texts, anchors, tags, ...) comes out as a text that names no file.
std::string Scalar(std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return {};
    const char quote = text.front();
    if (quote == '"' || quote == '\'') {
        const bool closed = text.size() >= 2 && text.back() == quote;
        return closed ? std::string(text.substr(1, text.size() - 2)) : std::string();
    }
    // A comment starts with a "#" after white space, or at the start of the value.
    size_t comment = text.find('#');
    while (comment != text.npos && comment > 0 && kBlanks.find(text[comment - 1]) == kBlanks.npos)
        comment = text.find('#', comment + 1);
    return std::string(Trimmed(text.substr(0, comment)));
}

// What follows "key:" on a line without its indentation; nothing when the line has another key.
std::optional<std::string_view> AfterKey(std::string_view line, std::string_view key) {
    if (!line.starts_with(key)) return std::nullopt;
    line.remove_prefix(key.size());
    if (!line.starts_with(':')) return std::nullopt;
    line.remove_prefix(1);
    return line;
}

}  // namespace

std::string YamlFile(const std::string& path) {
    std::optional<std::string> text = ReadFileHead(path, kFileLimit + 1);
    return text && text->size() <= kFileLimit ? std::move(*text) : std::string();
}

std::string YamlValue(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = section.empty();
    size_t childIndent = 0;  // the indentation of the section's keys, 0 until the first one
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        const size_t indent = line.find_first_not_of(' ');
        if (indent == line.npos || line[indent] == '#') continue;
        line.remove_prefix(indent);
        if (indent == 0 && section.empty()) {
            if (const auto value = AfterKey(line, key)) return Scalar(*value);
        } else if (indent == 0) {
            inSection = AfterKey(line, section).has_value();
            childIndent = 0;
        } else if (inSection && !section.empty()) {
            if (childIndent == 0) childIndent = indent;
            if (indent != childIndent) continue;
            if (const auto value = AfterKey(line, key)) return Scalar(*value);
        }
    }
    return {};
}

}  // namespace platform
