/*
 * Checks two text helpers with tables of cases: StrToInt, which converts a whole text to an int or
 * throws EConvertError, and RemoveAll, which strips a pattern from a text. Each loop prints the
 * text of a failing case, since the tables share one assertion.
 */
#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/core/Text.h"

using platform::EConvertError;
using platform::RemoveAll;
using platform::StrToInt;

// Leading blanks, one sign and a hexadecimal prefix ($, x, X or 0x) are accepted. "-$80000000" is
// 2147483648 negated, which just fits INT32_MIN.
TEST(StrToInt, ConvertsWhatTheStrictConversionAccepts) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"640", 640},
        {"  640", 640},
        {"+7", 7},
        {"-200", -200},
        {"$10", 16},
        {"x1f", 31},
        {"X1F", 31},
        {"0x7FFFFFFF", 2147483647},
        {"-2147483648", INT32_MIN},
        {"-$80000000", INT32_MIN},
        {"007", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
}

// Without a sign "$80000000" is one more than the largest int, so it is refused and does not wrap
// to a negative number. A trailing blank is refused although leading ones are not.
TEST(StrToInt, RejectsEverythingElseWithTheTextInTheMessage) {
    const char* rejected[] = {
        "",           "640 ",        "abc",       " ",           "-",
        "$",          "0x",          "1e3",       "6 40",        "\t1",
        "2147483648", "-2147483649", "$80000000", "0x100000000", "12345678901234567890",
        "++1"};
    for (const char* text : rejected) {
        try {
            StrToInt(text);
            ADD_FAILURE() << '"' << text << "\" converted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), std::string("'") + text + "' ist kein gültiger Integerwert");
            EXPECT_STREQ(error.ClassName(), "EConvertError");
        }
    }
}

// After a match the scan goes on behind it: "aaa" less "aa" matches at 0, continues at 2 and keeps
// the last "a". An empty pattern removes nothing.
TEST(RemoveAll, ScansOnceFromLeftToRightWithoutOverlaps) {
    const struct {
        const char* text;
        const char* pattern;
        const char* result;
    } cases[] = {
        {"Unnamed", ".trk", "Unnamed"},
        {"loop.trk", ".trk", "loop"},
        {"a.tr.trkk", ".trk", "a.trk"},  // a join of the pieces is not scanned again
        {"Loop.TRK", ".trk", "Loop.TRK"},
        {".trk.trk.trk", ".trk", ""},
        {"/x.trk/game/name.trk", ".trk", "/x/game/name"},
        {"aaaa", "aa", ""},
        {"aaa", "aa", "a"},
        {"/games/rovalt//games/rovalt/t", "/games/rovalt/", "t"},
        {"text", "", "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveAll(c.text, c.pattern), c.result) << c.text << " less " << c.pattern;
}
