// Valve's text format in the shapes Steam writes and users' machines have, and the shapes that
// must read as damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/setups/Vdf.h"
#include "tests/support/GameFolder.h"

using platform::ParseVdf;
using platform::Vdf;

namespace {

// The entries as one line: key=text, key{...}, so that a case states the whole result.
std::string Shape(const Vdf& section) {
    std::string shape;
    for (const Vdf& entry : section.entries) {
        if (!shape.empty()) shape += ' ';
        shape += entry.key;
        // A section recurses, so its entries stand between braces in file order. Quotes and
        // escapes are not put back: an empty key with an empty text comes out as a bare =.
        shape += entry.isSection ? '{' + Shape(entry) + '}' : '=' + entry.text;
    }
    return shape;
}

// Sections depth levels deep, and their shape.
std::string Nested(int depth) {
    // Each level opens inside the one before and all braces close at the end, so depth 2 gives "k"
    // {"k" {}}.
    std::string text;
    for (int level = 0; level < depth; ++level) text += "\"k\" {";
    return text + std::string(depth, '}');
}
// Builds by hand what Shape returns for Nested of the same depth: 2 gives k{k{}}. No blanks are
// needed, since each section holds at most one entry.
std::string NestedShape(int depth) {
    std::string shape;
    for (int level = 0; level < depth; ++level) shape += "k{";
    return shape + std::string(depth, '}');
}

}  // namespace

// Input without entries is valid and has the empty shape, which differs from none. Nesting is
// accepted up to 64 levels and refused at 65. In the case of a back-slash before the end, the
// back-slash escapes the last quote, so the text is never closed.
TEST(VdfTest, Shapes) {
    const struct {
        const char* what;
        std::string text;
        std::optional<std::string> shape;  // none: damaged
    } cases[] = {
        {"tabs, as Steam writes", "\"AppState\"\n{\n\t\"appid\"\t\t\"2345670\"\n}\n",
         "AppState{appid=2345670}"},
        {"CRLF line ends", "\"a\"\r\n{\r\n\t\"b\"\t\t\"c\"\r\n}\r\n", "a{b=c}"},
        {"a byte-order mark", "\xEF\xBB\xBF\"a\" \"b\"", "a=b"},
        {"unquoted tokens", "a { b c d{} }", "a{b=c d{}}"},
        {"an unquoted token ends at a quote or a brace", "a\"b\" c{}", "a=b c{}"},
        {"escapes", R"("p" "C:\\Games\\Rovalt" "l" "Games \"SSD\"" "e" "a\tb\nc")",
         "p=C:\\Games\\Rovalt l=Games \"SSD\" e=a\tb\nc"},
        {"a back-slash that is no escape stays", R"("p" "C:\Games\x\y")", "p=C:\\Games\\x\\y"},
        {"comments, also after a token", "// head\n\"a\" // why\n{ \"b\" \"c\" // end }\n}",
         "a{b=c}"},
        {"a single slash is text", "a /b", "a=/b"},
        {"empty texts and keys", "\"\" \"\" \"a\" \"\"", "= a="},
        {"a text across lines", "\"a\" \"b\nc\"", "a=b\nc"},
        {"nothing at all", "", ""},
        {"only blanks and a comment", " \t\r\n// x", ""},
        {"64 levels", Nested(64), NestedShape(64)},
        {"65 levels", Nested(65), std::nullopt},
        {"an unclosed quote", "\"a\" \"b", std::nullopt},
        {"a back-slash before the end", "\"a\" \"b\\\"", std::nullopt},
        {"an unclosed section", "\"a\" { \"b\" \"c\"", std::nullopt},
        {"a stray closing brace", "\"a\" \"b\" }", std::nullopt},
        {"a key without a value", "\"a\" { \"b\" }", std::nullopt},
        {"a key at the end", "\"a\"", std::nullopt},
        {"a section without a key", "{ \"a\" \"b\" }", std::nullopt},
        {"a key followed by a closing brace at the top", "a }", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Vdf> file = ParseVdf(c.text);
        // Must stay an ASSERT: it leaves the test on a mismatch, so below a parsed file implies an
        // expected shape and *c.shape is never read when empty. The cases after a mismatch do not
        // run.
        ASSERT_EQ(file.has_value(), c.shape.has_value());
        if (file) {
            EXPECT_EQ(Shape(*file), *c.shape);
        }
    }
}

TEST(VdfTest, KeysIgnoreLetterCaseAndTheFirstOfAKindWins) {
    const std::optional<Vdf> file =
        ParseVdf("\"LibraryFolders\" { \"Path\" { \"x\" \"y\" } \"PATH\" \"/a\" \"path\" \"/b\" }");
    ASSERT_TRUE(file);
    const Vdf* folders = file->Section("libraryfolders");
    ASSERT_NE(folders, nullptr);
    ASSERT_NE(folders->Text("path"), nullptr);
    // The section "Path" comes before both texts, yet Text passes over it and gives the first
    // text, "/a" from "PATH", not the later "/b".
    EXPECT_EQ(*folders->Text("path"), "/a");
    ASSERT_NE(folders->Section("pATH"), nullptr);
    // The one entry is x=y, which shows that the section was found and not one of the texts with
    // the same key.
    EXPECT_EQ(folders->Section("pATH")->entries.size(), 1U);
    EXPECT_EQ(folders->Text("missing"), nullptr);
    EXPECT_EQ(file->Text("libraryfolders"), nullptr);  // a section is no text
}

TEST(VdfTest, StoreFileIsReadWholeUpToTheLimit) {
    const GameFolder folder;
    // Exactly the limit must still be read; larger.vdf has one byte more and must be refused.
    const std::string limit(platform::kVdfFileLimit, 'a');
    folder.AddFile("limit.vdf", limit);
    folder.AddFile("larger.vdf", limit + "a");
    folder.AddFile("empty.vdf");
    folder.AddFolder("folder.vdf");
    EXPECT_EQ(platform::ReadStoreFile(folder.Path("limit.vdf")), limit);
    // An empty file gives an empty string, not the empty optional that stands for a refusal.
    EXPECT_EQ(platform::ReadStoreFile(folder.Path("empty.vdf")), "");
    // On Linux /dev/zero gives bytes without end, so reading until the end would never finish.
    for (const char* refused : {"larger.vdf", "folder.vdf", "missing.vdf", "/dev/zero"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(platform::ReadStoreFile(folder.Path(refused)));
    }
    // The length 11 counts the nine characters of the name, the NUL and the x; without it the
    // string would end at the NUL and name plain limit.vdf.
    EXPECT_FALSE(platform::ReadStoreFile(std::string("limit.vdf\0x", 11)));
}
