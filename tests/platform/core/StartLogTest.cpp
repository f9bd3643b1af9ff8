// The log a started program writes to: its header, its bound, and the last lines it shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/StartLog.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Variables.h"

namespace fs = std::filesystem;

namespace {

const platform::ShellPlan kEditor = {.subject = "/games/Rovalt/editor.exe",
                                     .program = "/usr/bin/wine",
                                     .arguments = {"/games/Rovalt/editor.exe", "-x", "640"},
                                     .winePrefix = "/games",
                                     .throughWine = true};

std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header without its first line, which holds the time.
std::string HeaderAfterTime(const platform::ShellPlan& plan) {
    const std::string header = platform::StartHeader(plan, "/games/Rovalt");
    EXPECT_TRUE(header.starts_with("==== ")) << header;
    return header.substr(header.find('\n') + 1);
}

}  // namespace

TEST(StartLog, TheHeaderSaysHowTheProgramWasStarted) {
    const platform::ShellPlan native = {.subject = "/games/Rovalt/editor",
                                        .program = "/games/Rovalt/editor",
                                        .arguments = {"it's", "two words", "", "a=b,c:d@e%f"}};
    EXPECT_EQ(HeaderAfterTime(native),
              "command: /games/Rovalt/editor 'it'\\''s' 'two words' '' a=b,c:d@e%f\n"
              "folder: /games/Rovalt\n");
    EXPECT_EQ(HeaderAfterTime(kEditor),
              "command: /usr/bin/wine /games/Rovalt/editor.exe -x 640\n"
              "folder: /games/Rovalt\nwine: /usr/bin/wine\nprefix: /games\n");
    platform::ShellPlan withoutPrefix = kEditor;
    withoutPrefix.winePrefix.clear();
    {
        const Variables inherited{{"WINEPREFIX", "/home/ann/.wine-x"}};
        EXPECT_TRUE(
            HeaderAfterTime(withoutPrefix).ends_with("prefix: /home/ann/.wine-x (inherited)\n"));
    }
    const Variables none{{"WINEPREFIX", nullptr}};
    EXPECT_TRUE(HeaderAfterTime(withoutPrefix).ends_with("prefix: Wine's default, ~/.wine\n"));
}

// A log grown past the bound moves aside at the next start, over the older one; the bound
// itself is no reason to move.
TEST(StartLog, ALogPastItsBoundMovesAside) {
    const GameFolder folder;
    const std::string logs = folder.Path("logs/");
    const std::string log = folder.Path("logs/editor.exe.log");
    for (const off_t size : {platform::kStartLogLimit, platform::kStartLogLimit + 1}) {
        SCOPED_TRACE(size);
        folder.AddFile("logs/editor.exe.log.1", "older");
        folder.AddFile("logs/editor.exe.log", std::string(static_cast<size_t>(size), 'x'));
        const platform::StartLog start(logs, kEditor, "/games/Rovalt");
        ASSERT_GE(start.Descriptor(), 0) << start.Failure();
        const bool moved = size > platform::kStartLogLimit;
        EXPECT_EQ(fs::file_size(log + ".1"), moved ? static_cast<uintmax_t>(size) : 5u);
        EXPECT_EQ(fs::file_size(log), static_cast<uintmax_t>(start.OutputStart()));
        EXPECT_TRUE(Contents(log).starts_with(moved ? "==== " : "xxx"));
        EXPECT_TRUE(Contents(log).ends_with("prefix: /games\n"));
    }
}

TEST(StartLog, ALogThatCannotBeWrittenSaysWhy) {
    const GameFolder folder;
    folder.AddFile("logs", "a file where the folder should be");
    const platform::StartLog start(folder.Path("logs"), kEditor, "/games/Rovalt");
    EXPECT_EQ(start.Descriptor(), -1);
    EXPECT_TRUE(start.Failure().starts_with("cannot write \"" + folder.Path("logs/editor.exe.log") +
                                            "\": "))
        << start.Failure();
    const platform::StartLog nowhere("", kEditor, "/games/Rovalt");
    EXPECT_EQ(nowhere.Descriptor(), -1);
    EXPECT_FALSE(nowhere.Failure().empty());
}

TEST(StartLog, TheLastLinesAreThisStartsOwn) {
    const std::string earlier = "earlier start\n";
    const std::string longLine(5000, 'w');
    const struct {
        const char* what;
        std::string output;
        int count;
        std::string expected;
    } cases[] = {
        {"fewer lines than asked", "one\ntwo\n", 10, "one\ntwo"},
        {"the last of more", "one\ntwo\nthree\nfour\n", 2, "three\nfour"},
        {"no newline at the end", "one\ntwo", 1, "two"},
        {"blank lines kept within", "one\n\ntwo\n\n", 3, "one\n\ntwo"},
        {"nothing", "", 10, ""},
        {"of the last 4 KiB, without the line cut", "first\n" + longLine + "\nend\n", 10, "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameFolder folder;
        folder.AddFile("editor.log", earlier + c.output);
        EXPECT_EQ(platform::LastLines(folder.Path("editor.log"), static_cast<off_t>(earlier.size()),
                                      c.count),
                  c.expected);
    }
    EXPECT_EQ(platform::LastLines("/nonexistent/editor.log", 0, 10), "");
}
