/*
 * Turns the text of a Steam store file into a tree of Vdf entries and finds entries in it by key.
 * ParseVdf runs a recursive-descent parser: Entries takes one token at a time from Next and calls
 * itself for a section in braces, and all of them share one read position that only moves forward.
 * Damage at any depth fails the whole parse, so a caller gets a complete tree or nothing.
 */
#include "platform/core/setups/Vdf.h"

#include <algorithm>
#include <utility>

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    }

    // The entries up to the end of the text (depth 0) or up to the "}" that closes the section.
    bool Entries(Vdf& section, int depth) {
        for (;;) {
            Token key = Next();
            // The end of the text is right at depth 0 but means an unclosed brace below it; for
            // "}" it is the other way round.
            if (key.kind == Kind::End) return depth == 0;
            if (key.kind == Kind::Close) return depth > 0;
            if (key.kind != Kind::Text) return false;
            Token value = Next();
            if (value.kind == Kind::Text) {
                section.entries.push_back(
                    {.key = std::move(key.text), .text = std::move(value.text)});
            } else if (value.kind == Kind::Open && depth < kVdfDepthLimit) {
                // The depth limit bounds the recursion, so deep nesting cannot exhaust the stack:
                // 64 sections inside one another parse, a 65th fails.
                Vdf inner{.key = std::move(key.text), .isSection = true};
                if (!Entries(inner, depth + 1)) return false;
                section.entries.push_back(std::move(inner));
            } else {
                return false;
            }
        }
    }

private:
    enum class Kind { Text, Open, Close, End, Damaged };
    struct Token {
        Kind kind;
        std::string text{};
    };

    void SkipBlanksAndComments() {
        while (at_ < text_.size()) {
            if (IsBlank(text_[at_])) {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                // On a last line without a newline, find gives npos, which min turns into the
                // size: Next tests for the end with ==, so at_ must never pass it.
                at_ = std::min(text_.find('\n', at_), text_.size());
            } else {
                return;
            }
        }
    }

    Token Next() {
        SkipBlanksAndComments();
        if (at_ == text_.size()) return {Kind::End};
        const char c = text_[at_];
        if (c == '{' || c == '}') {
            ++at_;
            return {c == '{' ? Kind::Open : Kind::Close};
        }
        return c == '"' ? Quoted() : Unquoted();
    }

    Token Quoted() {
        std::string text;
        for (++at_; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return {Kind::Text, std::move(text)};
            }
            // A known escape moves two characters on, one here and one in the loop header, so \"
            // does not end the token. In \q the back-slash is kept and q follows in the next
            // round.
            if (c == '\\' && at_ + 1 < text_.size()) {
                const char escaped = Escaped(text_[at_ + 1]);
                if (escaped != '\0') {
                    text += escaped;
                    ++at_;
                    continue;
                }
            }
            text += c;
        }
        return {Kind::Damaged};
    }

    // What the character after a back-slash stands for; NUL for one that is no escape.
    static char Escaped(char c) {
        switch (c) {
            case 'n': return '\n';
            case 't': return '\t';
            case '\\': return '\\';
            case '"': return '"';
            default: return '\0';
        }
    }

    // Next calls this only on a character that the loop accepts, so a token is never empty and the
    // parser always moves on. A "//" inside it, as in a//b, starts no comment.
    Token Unquoted() {
        const size_t start = at_;
        while (at_ < text_.size() && !IsBlank(text_[at_]) && text_[at_] != '{' &&
               text_[at_] != '}' && text_[at_] != '"')
            ++at_;
        return {Kind::Text, std::string(text_.substr(start, at_ - start))};
    }

    std::string_view text_;
    size_t at_ = 0;
};

// A text and a section may share a key without hiding each other, since the kind must match too.
// The result points into the section's entries and is valid only as long as they are.
const Vdf* Entry(const Vdf& section, std::string_view name, bool isSection) {
    for (const Vdf& entry : section.entries)
        if (entry.isSection == isSection && SameTextIgnoringCase(entry.key, name)) return &entry;
    return nullptr;
}

}  // namespace

const Vdf* Vdf::Section(std::string_view name) const { return Entry(*this, name, true); }

const std::string* Vdf::Text(std::string_view name) const {
    const Vdf* entry = Entry(*this, name, false);
    return entry ? &entry->text : nullptr;
}

std::optional<Vdf> ParseVdf(std::string_view text) {
    Vdf file{.isSection = true};
    if (!Parser(text).Entries(file, 0)) return std::nullopt;
    return file;
}

std::optional<std::string> ReadStoreFile(const std::string& path) {
    // The one byte beyond the limit tells a file that is too long from one that just fits, so no
    // file is parsed cut short.
    std::optional<std::string> text = ReadFileHead(path, kVdfFileLimit + 1);
    return text && text->size() <= kVdfFileLimit ? text : std::nullopt;
}

}  // namespace platform
