#include "platform/core/GameWine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kConfigurationLimit = 64 * 1024;

// White space within a line, to YAML: spaces and tabs (a tab may not indent, but may separate).
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const size_t start = std::min(text.find_first_not_of(kBlanks), text.size());
    text.remove_prefix(start);
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

// A configuration file's text: all of a regular file of at most 64 KiB, else nothing.
std::string Configuration(const std::string& path) {
    std::optional<std::string> text = ReadFileHead(path, kConfigurationLimit + 1);
    return text && text->size() <= kConfigurationLimit ? std::move(*text) : std::string();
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

// The value of "key:" at the top level (section empty) or directly inside "section:", in the
// plain block shape that Lutris and Bottles write; empty for any other shape.
std::string ValueIn(std::string_view text, std::string_view section, std::string_view key) {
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

// "RUNNERS/NAME/bin/wine" when it is an executable file. A name that would lead out of the
// runners folder names none.
std::string Runner(const std::string& runners, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != name.npos)
        return {};
    std::string wine = runners + PathDelim + name + "/bin/wine";
    return IsExecutableFile(wine) ? wine : std::string();
}

std::string FromVariable() {
    const char* const variable = std::getenv("WINE");
    const std::string named = variable ? variable : "";
    if (named.empty()) return {};
    if (named.find(PathDelim) == named.npos) return FindProgram(named);
    return named.front() == PathDelim && IsExecutableFile(named) ? named : std::string();
}

// The ".yml" files of the folder, in name order so that the first to apply is always the same.
std::vector<std::string> YamlFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code failure;
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure))
        if (entry->path().extension() == ".yml") files.push_back(entry->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The runner that a Lutris game configuration names for the prefix.
std::string LutrisRunner(const std::string& configuration, const std::string& prefix,
                         const std::string& data) {
    const std::string text = Configuration(configuration);
    const std::string gamePrefix = ValueIn(text, "game", "prefix");
    if (!gamePrefix.starts_with(PathDelim) || ResolvedPath(gamePrefix) != prefix) return {};
    return Runner(data + "/lutris/runners/wine", ValueIn(text, "wine", "version"));
}

std::string FromLutris(const std::string& prefix) {
    const std::string data = DataHome();
    if (data.empty()) return {};  // the runners live there
    for (const std::string& base : {data, ConfigHome()}) {
        if (base.empty()) continue;
        for (const std::string& configuration : YamlFiles(base + "/lutris/games"))
            if (std::string wine = LutrisRunner(configuration, prefix, data); !wine.empty())
                return wine;
    }
    return {};
}

std::string FromBottles(const std::string& prefix) {
    const fs::path bottles = fs::path(prefix).parent_path();
    if (bottles.filename() != "bottles") return {};
    const std::string runner = ValueIn(Configuration(prefix + "/bottle.yml"), "", "Runner");
    return Runner((bottles.parent_path() / "runners").string(), runner);
}

bool IsPrefix(const fs::path& folder) {
    std::error_code failure;
    return fs::is_directory(folder / "drive_c", failure) &&
           fs::is_regular_file(folder / "system.reg", failure);
}

}  // namespace

std::string WinePrefixOf(const std::string& program) {
    if (!FileExists(program)) return {};
    const std::string resolved = ResolvedPath(program);
    for (fs::path folder = fs::path(resolved).parent_path();; folder = folder.parent_path()) {
        if (IsPrefix(folder)) return folder.string();
        if (folder == folder.parent_path()) return {};
    }
}

std::string GameWine(const std::string& prefix) {
    std::string wine = FromVariable();
    if (wine.empty() && !prefix.empty()) wine = FromLutris(prefix);
    if (wine.empty() && !prefix.empty()) wine = FromBottles(prefix);
    return wine.empty() ? FindProgram("wine") : wine;
}

}  // namespace platform
