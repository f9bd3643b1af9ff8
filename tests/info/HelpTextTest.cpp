/*
 * Checks the wording and structure of the help text. The fixture builds the info window once per
 * test, copies the memo's text and splits it into lines, and the tests work on those lines alone.
 * Only and Framed turn a known text into a line index, and Block reads from an index to the next
 * blank line, so most checks find a heading and compare what follows it. Blank lines and rule
 * lines are therefore part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QPlainTextEdit>

#include "info/Help.h"
#include "tests/support/RecordingErrorDisplay.h"
#include "tests/support/RecordingShell.h"

namespace {

using Lines = std::vector<std::string>;

// Round brackets matter: with braces this would be a string of two characters, the one with code
// 106 and a hyphen.
const std::string kRule(106, '-');

// The help text as the window shows it, line by line.
class HelpText : public testing::Test {
protected:
    // The window and its recorders live only in this constructor; lines holds copies and does not
    // depend on them.
    HelpText() {
        RecordingShell shell;
        RecordingErrorDisplay errors;
        TAboutBox box(shell, errors);
        const std::string text = box.Memo_Help->toPlainText().toStdString();
        size_t start = 0;
        // Blank lines are kept as empty strings: "a\n\nb" gives "a", "" and "b". The part after
        // the last newline is added below, so lines has at least one entry.
        for (size_t end = text.find('\n'); end != std::string::npos;
             start = end + 1, end = text.find('\n', start))
            lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
    }

    // The index of the only line equal to text.
    size_t Only(const std::string& text) const {
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value. With no match the result is lines.size(), for which Block gives an empty block.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), text), 1) << text;
        return size_t(std::find(lines.begin(), lines.end(), text) - lines.begin());
    }

    // The index of the line that holds heading between two rule lines.
    size_t Framed(const std::string& heading) const {
        // The first and last lines are left out, as a heading there could not have a neighbour on
        // both sides.
        for (size_t i = 1; i + 1 < lines.size(); ++i)
            if (lines[i] == heading && lines[i - 1] == kRule && lines[i + 1] == kRule) return i;
        ADD_FAILURE() << "no rule lines around " << heading;
        return lines.size();
    }

    // The lines from index on, up to the next blank line.
    Lines Block(size_t index) const {
        // An index at a blank line or past the end gives an empty block.
        Lines block;
        while (index < lines.size() && !lines[index].empty()) block.push_back(lines[index++]);
        return block;
    }

    Lines lines;
};

bool StartsWith(const std::string& line, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the line is
    // not scanned.
    return line.rfind(prefix, 0) == 0;
}

TEST_F(HelpText, HasTwoHundredAndTwoLines) { EXPECT_EQ(lines.size(), 202u); }

TEST_F(HelpText, RuleLinesFrameTheTitleAndTheFourSectionHeadingsInOrder) {
    const std::string headings[] = {"Rovalt Editor Starter (by Tarnek):", "1. Help", "2. FAQs",
                                    "3. Support", "4. Comments"};
    size_t previous = 0;
    for (const std::string& heading : headings) {
        const size_t at = Framed(heading);
        // Each heading must come no earlier than the one before, which fixes their order.
        EXPECT_GE(at, previous) << heading;
        previous = at;
    }
    EXPECT_EQ(lines.front(), kRule);
    // Five headings with two rule lines each make ten, leaving none for other places.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kRule), 10);
    for (const std::string& line : lines) {
        // An empty line also has no character other than a hyphen, so it is excluded first.
        const bool hyphensOnly = !line.empty() && line.find_first_not_of('-') == std::string::npos;
        EXPECT_TRUE(!hyphensOnly || line == kRule) << line;
    }
}

TEST_F(HelpText, ListsTheContentsAndSectionOnesSubSections) {
    const Lines lists[] = {
        {"Contents:", "1. Help", "2. Frequently Asked Questions (FAQs)", "3. Support",
         "4. Comments"},
        {"1.1 Rovalt Editor Starter", "- 1.1.1 Track Properties", "- 1.1.2 Editor Properties",
         "- 1.1.3 Rovalt Location", "- 1.1.4 Track Preview", "- 1.1.5 Control Options"},
        {"- How do I create a new track?", "- How do i open/modify an existing track?"},
    };
    // Whole blocks are compared, so an extra entry before the blank line fails just like a missing
    // one.
    for (const Lines& list : lists) EXPECT_EQ(Block(Only(list.front())), list);
}

TEST_F(HelpText, SubSectionsGiveDescriptionLinesThenItemsWithTheirExplanations) {
    struct SubSection {
        std::string heading;
        Lines descriptions;
        Lines items;
    };
    const SubSection subSections[] = {
        {"1.1.1 Track Properties",
         {".Insert here: Track Name, Width and Height"},
         {"- Open Track", "- Name", "- Edit Track File", "- Width / Height"}},
        {"1.1.2 Editor Properties",
         {".Insert here: Options of Window Mode", ".(Fullscreen or windowed with absolute sizes)",
          ".and the track scale"},
         {"- Fullscreen", "- Width / Height", "- Scale"}},
        {"1.1.3 Rovalt Location", {".Set here: Location of your Rovalt folder"}, {"- Search"}},
        {"1.1.4 Track Preview",
         {".Shows information about a loaded track pattern file (PNG-Format)"},
         {"- Image", "- Width / Height", "- No Image"}},
        {"1.1.5 Control Options",
         {".Here you can get help, create/open a track, close the program",
          ".or start the game Rovalt"},
         {"- Help", "- Create Track / Open Track", "- Exit", "- Start Rovalt"}},
    };
    size_t previous = 0;
    for (const SubSection& expected : subSections) {
        SCOPED_TRACE(expected.heading);
        const size_t at = Only(expected.heading);
        EXPECT_GT(at, previous);
        previous = at;
        const Lines block = Block(at + 1);
        // Keeps the iterator arithmetic below inside the block and makes sure that at least one
        // line follows the descriptions.
        ASSERT_GT(block.size(), expected.descriptions.size());
        EXPECT_EQ(Lines(block.begin(), block.begin() + long(expected.descriptions.size())),
                  expected.descriptions);
        Lines items;
        // False while the latest item still waits for its "  - " line. It starts true, as no item
        // precedes the first.
        bool explained = true;
        for (auto line = block.begin() + long(expected.descriptions.size()); line != block.end();
             ++line) {
            if (StartsWith(*line, "  - ")) {
                explained = true;
            } else {
                // The message is built only on failure, when explained is false; that happens only
                // after an item was added, so items.back() exists.
                EXPECT_TRUE(explained) << "no explanation under " << items.back();
                EXPECT_TRUE(StartsWith(*line, "- ")) << *line;
                items.push_back(*line);
                explained = false;
            }
        }
        // The loop checks an item when the next one begins, so the last item is checked here.
        EXPECT_TRUE(explained) << "no explanation under " << items.back();
        EXPECT_EQ(items, expected.items);
    }
}

TEST_F(HelpText, AnswersBothQuestionsInNumberedSteps) {
    struct Question {
        std::string text;
        int steps;
    };
    const Question questions[] = {{"How do I create a new track?", 5},
                                  {"How do i open/modify an existing track?", 6}};
    for (const Question& question : questions) {
        SCOPED_TRACE(question.text);
        const size_t at = Only(question.text);
        EXPECT_EQ(lines[at - 1], "Question:");
        EXPECT_EQ(lines[at + 1], "Answer:");
        int step = 0;
        // An answer runs to the next question or to the rule line that opens a section; blank
        // lines between steps do not end it.
        for (size_t i = at + 2; i < lines.size() && lines[i] != "Question:" && lines[i] != kRule;
             ++i) {
            if (StartsWith(lines[i], "Step ")) {
                // The counter goes up with each line starting "Step ", so a skipped, repeated or
                // swapped number fails.
                EXPECT_TRUE(StartsWith(lines[i], "Step " + std::to_string(++step) + ":"))
                    << lines[i];
            }
        }
        EXPECT_EQ(step, question.steps);
    }
}

TEST_F(HelpText, SecondAnswerRepeatsStepsTwoToFiveOfTheFirstAsStepsThreeToSix) {
    // Gives a step's text without its number: "Step 3: x" is cut to ": x", paired with the lines
    // below it up to the blank line. Steps numbered differently can then be compared for equality.
    const auto body = [&](int question, int step) {
        size_t at = Only(question == 1 ? "How do I create a new track?"
                                       : "How do i open/modify an existing track?");
        while (!StartsWith(lines[at], "Step " + std::to_string(step) + ":")) ++at;
        const Lines block = Block(at);
        return std::make_pair(block.front().substr(block.front().find(':')),
                              Lines(block.begin() + 1, block.end()));
    };
    for (int step = 2; step <= 5; ++step)
        EXPECT_EQ(body(2, step + 1), body(1, step)) << "step " << step;
}

TEST_F(HelpText, CarriesTheQuotedSentences) {
    const std::string wholeLines[] = {
        "They are located at the first row of the track file.",
        "If you click one of them, you have to be online - otherwise it happens nothing.",
        "  - Shows the Track Pattern Image (PNG-Format), scaled into 320x200",
    };
    // Called for its check that the line occurs exactly once; the index is not needed.
    for (const std::string& line : wholeLines) Only(line);
    const std::string phrases[] = {
        "(usually tracks\\Author\\AuthorTag_trackname)",
        "(default is 640x400)",
        "(default is 640x480)",
        "(default is 1.0)",
        "(The Rovalt.exe should be in the choosed folder)",
        "(for testing tracks or just for playing...)",
        "\"readme-editor.txt\"",
        "\"Homepage\"",
        "\"E-Mail\"",
    };
    // Phrases may stand anywhere in a line and occur more than once.
    for (const std::string& phrase : phrases)
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(phrase) != std::string::npos;
        })) << phrase;
}

TEST_F(HelpText, EndsWithTheAuthorsThanks) {
    // One past the heading is its lower rule line, and one more line is skipped before the note.
    const size_t noteStart = Framed("4. Comments") + 3;
    const Lines note = Block(noteStart);
    // The check on the last two lines below steps back two from the end, so a shorter note must
    // stop the test here.
    ASSERT_GE(note.size(), 2u);
    EXPECT_EQ(noteStart + note.size(), lines.size()) << "the note is the last block";
    EXPECT_TRUE(std::any_of(note.end() - 2, note.end(), [](const std::string& line) {
        return line.find("thanks") != std::string::npos;
    }));
}

TEST_F(HelpText, IsPlainAsciiWithoutTrailingBlanks) {
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
            // Tabs, control characters and bytes above 127 fall outside this range, whether char
            // is signed or not.
            return c >= ' ' && c <= '~';
        })) << line;
        EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
    }
}

}  // namespace
