// The log a started program writes to: its header, its bound, and the last lines it shows.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/core/StartLog.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Variables.h"

namespace fs = std::filesystem;

namespace {

// Used whole or as a copy by the tests that need a Wine start. The subject's file name gives the
// log its name, editor.exe.log, and with no environment set the header's last line is "prefix:
// /games", which the tests on the log file take as the mark of a header written to its end.
const platform::ShellPlan kEditor = {.subject = "/games/Rovalt/editor.exe",
                                     .program = "/usr/bin/wine",
                                     .arguments = {"/games/Rovalt/editor.exe", "-x", "640"},
                                     .winePrefix = "/games",
                                     .throughWine = true};

// Reads through symlinks, and gives an empty string for a file that cannot be opened, so a
// comparison with empty text would not tell the two apart.
std::string Contents(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header without its first line, which holds the time.
std::string HeaderAfterTime(const platform::ShellPlan& plan) {
    const std::string header = platform::StartHeader(plan, "/games/Rovalt");
    // EXPECT and not ASSERT, as a fatal assertion returns without a value and this function has to
    // return a string.
    EXPECT_TRUE(header.starts_with("==== ")) << header;
    // Without any newline, find gives npos, and npos + 1 wraps to 0: the whole header comes back
    // and the caller's comparison shows it.
    return header.substr(header.find('\n') + 1);
}

}  // namespace

TEST(StartLog, TheHeaderSaysHowTheProgramWasStarted) {
    // One argument for each way of quoting: a quote inside quotes becomes '\'', a space needs
    // quotes, an empty argument must stay visible as '', and the punctuation in the last one needs
    // none. Not being a Wine start, the header ends after the folder.
    const platform::ShellPlan native = {.subject = "/games/Rovalt/editor",
                                        .program = "/games/Rovalt/editor",
                                        .arguments = {"it's", "two words", "", "a=b,c:d@e%f"}};
    EXPECT_EQ(HeaderAfterTime(native),
              "command: /games/Rovalt/editor 'it'\\''s' 'two words' '' a=b,c:d@e%f\n"
              "folder: /games/Rovalt\n");
    EXPECT_EQ(HeaderAfterTime(kEditor),
              "command: /usr/bin/wine /games/Rovalt/editor.exe -x 640\n"
              "folder: /games/Rovalt\nwine: /usr/bin/wine\nprefix: /games\n");
    // With no prefix in the plan, the header falls back to the WINEPREFIX of the test's own
    // environment, and then to Wine's default.
    platform::ShellPlan withoutPrefix = kEditor;
    withoutPrefix.winePrefix.clear();
    {
        // The inner block ends this object's life before the next one changes the same variable,
        // so the two never overlap.
        const Variables inherited{{"WINEPREFIX", "/home/ann/.wine-x"}};
        EXPECT_TRUE(
            HeaderAfterTime(withoutPrefix).ends_with("prefix: /home/ann/.wine-x (inherited)\n"));
    }
    const Variables none{{"WINEPREFIX", nullptr}};
    EXPECT_TRUE(HeaderAfterTime(withoutPrefix).ends_with("prefix: Wine's default, ~/.wine\n"));
}

// A Proton start names its Proton, and every start lists the variables it sets, one a line.
TEST(StartLog, TheHeaderNamesTheProtonAndTheVariables) {
    // The space in this path shows where quoting applies: the command and env lines are shell text
    // and quote it, with a variable's name and equals sign left outside the quotes, while the
    // proton and prefix lines give the plain path.
    const std::string data = "/run/media/ann/Games SSD/steamapps/compatdata/2345670";
    const platform::ShellPlan proton = {
        .subject = "/games/Rovalt/Rovalt.exe",
        .program = "/steam/Proton 9.0 (Beta)/proton",
        .arguments = {"runinprefix", "/games/Rovalt/Rovalt.exe"},
        .environment = {{"STEAM_COMPAT_DATA_PATH", data}, {"SteamAppId", "2345670"}},
        .winePrefix = data + "/pfx",
        .throughWine = true};
    EXPECT_EQ(HeaderAfterTime(proton),
              "command: '/steam/Proton 9.0 (Beta)/proton' runinprefix /games/Rovalt/Rovalt.exe\n"
              "folder: /games/Rovalt\nproton: /steam/Proton 9.0 (Beta)/proton\nprefix: " +
                  data + "/pfx\nenv: STEAM_COMPAT_DATA_PATH='" + data +
                  "'\nenv: SteamAppId=2345670\n");
    // A Wine's own libraries, as a Lutris Proton build's Wine needs them: still a Wine.
    platform::ShellPlan wine = kEditor;
    wine.environment = {{"WINEPREFIX", "/games"}, {"LD_LIBRARY_PATH", "/ge/files/lib64:"}};
    EXPECT_TRUE(HeaderAfterTime(wine).ends_with(
        "\nwine: /usr/bin/wine\nprefix: /games\nenv: WINEPREFIX=/games\n"
        "env: LD_LIBRARY_PATH=/ge/files/lib64:\n"));
}

// What the header says runs again as it ran: with "env" and its variables before the command,
// the program gets the same arguments and values, however odd.
TEST(StartLog, TheLoggedStartRunsAgain) {
    const GameFolder folder;
    const std::string odd = folder.Path("it's a \"game\" $HOME `x` \\ *");
    const platform::ShellPlan plan = {
        .subject = ENVIRONMENT_REPORT,
        .program = ENVIRONMENT_REPORT,
        .arguments = {"runinprefix", odd + "/x.exe", ""},
        .environment = {
            {"STEAM_COMPAT_DATA_PATH", odd}, {"EMPTY", ""}, {"WINEDLLPATH", "/a b:/c\\d"}}};
    // Reading line by line works because no argument or value here contains a newline.
    std::istringstream header(platform::StartHeader(plan, folder.Path()));
    std::string line, command, variables;
    while (std::getline(header, line)) {
        if (line.starts_with("command: ")) command = line.substr(line.find(' ') + 1);
        // Gathered apart from the command, as the header lists the variables after it while "env"
        // takes them before the program.
        if (line.starts_with("env: ")) variables += ' ' + line.substr(line.find(' ') + 1);
    }
    // popen hands the text to the shell, which undoes the header's quoting. A character left
    // unquoted would be expanded or split here and change the report.
    FILE* const rerun = popen(("env" + variables + ' ' + command).c_str(), "r");
    ASSERT_NE(rerun, nullptr);
    std::string report;
    char chunk[4096];
    while (const size_t got = fread(chunk, 1, sizeof chunk, rerun)) report.append(chunk, got);
    // Closed only after the report is read to its end, since a program still writing could
    // otherwise fail on the closed pipe.
    EXPECT_EQ(pclose(rerun), 0);
    // The newlines on both sides pin whole lines, so a value with something added or cut does not
    // match. The three arguments are one text, which also fixes their order and keeps the empty
    // last one.
    for (const std::string& expected :
         {"\nargument runinprefix\nargument " + odd + "/x.exe\nargument \n",
          "\nvariable 1 STEAM_COMPAT_DATA_PATH=" + odd + '\n', std::string("\nvariable 1 EMPTY=\n"),
          std::string("\nvariable 1 WINEDLLPATH=/a b:/c\\d\n")})
        EXPECT_NE(report.find(expected), std::string::npos) << expected << report;
}

// A log grown past the bound moves aside at the next start, over the older one, and over a link
// there, not through it; the bound itself is no reason to move.
TEST(StartLog, ALogPastItsBoundMovesAside) {
    const GameFolder folder;
    const std::string logs = folder.Path("logs/");
    const std::string log = folder.Path("logs/editor.exe.log");
    folder.AddFile("elsewhere", "older");
    for (const off_t size : {platform::kStartLogLimit, platform::kStartLogLimit + 1}) {
        SCOPED_TRACE(size);
        // Each round starts without the log and link of the one before, as creating a symlink
        // fails where the name exists.
        fs::remove_all(logs);
        folder.AddFile("logs/editor.exe.log", std::string(static_cast<size_t>(size), 'x'));
        fs::create_symlink(folder.Path("elsewhere"), log + ".1");
        const platform::StartLog start(logs, kEditor, "/games/Rovalt");
        ASSERT_GE(start.Descriptor(), 0) << start.Failure();
        const bool moved = size > platform::kStartLogLimit;
        // file_size follows links: when nothing moved, ".1" still leads to the 5 bytes of "older";
        // when the log moved, it is the old log itself, one byte over the bound.
        EXPECT_EQ(fs::file_size(log + ".1"), moved ? static_cast<uintmax_t>(size) : 5u);
        // No program has written yet, so the output starts right where the header ends, at the end
        // of the file.
        EXPECT_EQ(fs::file_size(log), static_cast<uintmax_t>(start.OutputStart()));
        // A log at exactly the bound keeps its old text in front and gets the header appended; a
        // moved one leaves a new file that begins with the header.
        EXPECT_TRUE(Contents(log).starts_with(moved ? "==== " : "xxx"));
        EXPECT_TRUE(Contents(log).ends_with("prefix: /games\n"));
        EXPECT_EQ(Contents(folder.Path("elsewhere")), "older");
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

// Nothing but a regular file is a log: a FIFO in its place would stop the start for ever, and a
// link would have the log written, or moved aside, elsewhere. Each is said, and left as it is.
TEST(StartLog, OnlyARegularFileIsALog) {
    const GameFolder folder;
    const std::string logs = folder.Path("logs");
    const std::string log = logs + "/editor.exe.log";
    // One byte over the bound, so that following the link would also give a reason to move the log
    // aside.
    const std::string big(static_cast<size_t>(platform::kStartLogLimit) + 1, 'x');
    const auto link = [&](const std::string& target, const std::string& name) {
        fs::create_symlink(target, name);
    };
    // Made once, outside the loop, because only one case binds it. Binding is what creates the
    // socket's entry in the folder.
    const int unixSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    const struct {
        const char* what;
        std::function<void()> make;
        fs::file_type kept;
    } cases[] = {
        {"a FIFO without a reader", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); },
         fs::file_type::fifo},
        {"a symlink to a file", [&] { link(folder.Path("target"), log); }, fs::file_type::symlink},
        {"a symlink to a log past its bound, beside an older log that is one too",
         [&] {
             folder.AddFile("target", big);
             link(folder.Path("target"), log);
             link(folder.Path("older"), log + ".1");
         },
         fs::file_type::symlink},
        {"a dangling symlink", [&] { link(folder.Path("missing"), log); }, fs::file_type::symlink},
        {"a symlink to a device", [&] { link("/dev/null", log); }, fs::file_type::symlink},
        {"a folder", [&] { fs::create_directory(log); }, fs::file_type::directory},
        {"a socket",
         [&] {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a small fixed array; strictly less leaves room for the terminating null
             // that the copy takes along.
             ASSERT_LT(log.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, log.c_str(), log.size() + 1);
             ASSERT_EQ(
                 bind(unixSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         },
         fs::file_type::socket},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(logs);
        fs::create_directory(logs);
        folder.AddFile("target", "kept");
        folder.AddFile("older", "older");
        c.make();
        // Taken after the case is set up, since one case replaces "kept" with the oversized text.
        const std::string target = Contents(folder.Path("target"));
        const platform::StartLog start(logs, kEditor, "/games/Rovalt");
        EXPECT_EQ(start.Descriptor(), -1);
        EXPECT_TRUE(start.Failure().starts_with("cannot write \"" + log + "\": it is a "))
            << start.Failure();
        EXPECT_TRUE(start.Failure().ends_with(", not a regular file")) << start.Failure();
        // symlink_status looks at the entry itself, where status would report the type of a link's
        // target.
        EXPECT_EQ(fs::symlink_status(log).type(), c.kept);
        EXPECT_EQ(Contents(folder.Path("target")), target);
        EXPECT_EQ(Contents(folder.Path("older")), "older");
        // Opening a dangling link to create a file would make its target appear.
        EXPECT_FALSE(fs::exists(folder.Path("missing")));
    }
    close(unixSocket);
}

TEST(StartLog, TheLastLinesAreThisStartsOwn) {
    const std::string earlier = "earlier start\n";
    // Longer than 4 KiB, so the part read back starts inside this line: 4091 of its letters and
    // the 5 bytes "\nend\n". The cut line is dropped, and "end" is all that is left although ten
    // lines were asked for.
    const std::string longLine(5000, 'w');
    // The count is an upper limit. Newlines at the end are dropped before counting, so
    // "one\n\ntwo\n\n" asked for 3 lines gives "one", the blank line and "two".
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
        // The offset is the length of the earlier text, 14 bytes, so its line must not appear even
        // where ten lines are asked for and only two were written.
        EXPECT_EQ(platform::LastLines(folder.Path("editor.log"), static_cast<off_t>(earlier.size()),
                                      c.count),
                  c.expected);
    }
    EXPECT_EQ(platform::LastLines("/nonexistent/editor.log", 0, 10), "");
    // What took the log's place since is not read, and not waited for.
    const GameFolder folder;
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(mkfifo(folder.Path("fifo.log").c_str(), 0600), 0);
    fs::create_symlink(folder.Path("fifo.log"), folder.Path("link.log"));
    for (const char* name : {"fifo.log", "link.log"})
        EXPECT_EQ(platform::LastLines(folder.Path(name), 0, 10), "") << name;
}
