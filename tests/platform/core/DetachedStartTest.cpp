// How a program is started, as a compiled program sees it: its working folder and its
// environment, each variable in it once, whatever twins the inherited environment holds.
// ShellOpenTest starts programs through the whole shell; this is the start itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/DetachedStart.h"
#include "tests/support/GameFolder.h"

extern char** environ;

namespace {

using Lines = std::vector<std::string>;

// The process's environment is exactly these entries while it lives, twins included, which
// setenv cannot make.
class InheritedEnvironment {
public:
    explicit InheritedEnvironment(Lines entries) : entries_(std::move(entries)) {
        for (std::string& entry : entries_) pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
        environ = pointers_.data();
    }
    ~InheritedEnvironment() { environ = previous_; }
    InheritedEnvironment(const InheritedEnvironment&) = delete;
    InheritedEnvironment& operator=(const InheritedEnvironment&) = delete;

private:
    Lines entries_;
    std::vector<char*> pointers_;
    char** previous_ = environ;
};

// Starts the report with the plan's prefix in the folder, in that environment, and returns what
// it wrote once it has ended: its folder line, then its variable lines in sorted order.
Lines Report(const std::string& winePrefix, const std::string& directory, const Lines& inherited,
             const std::string& output) {
    platform::ShellPlan plan = {.program = ENVIRONMENT_REPORT, .winePrefix = winePrefix};
    if (!winePrefix.empty()) plan.environment = {{"WINEPREFIX", winePrefix}};
    const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t child = -1;
    {
        const InheritedEnvironment environment(inherited);
        child = platform::StartDetached(plan, directory, file);
    }
    close(file);
    EXPECT_GT(child, 0) << std::strerror(errno);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    std::ifstream in(output);
    Lines lines;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("argument ")) lines.push_back(line);
    EXPECT_EQ(lines.empty() ? "" : lines.back(), "end");
    if (!lines.empty()) lines.pop_back();
    std::sort(lines.begin() + std::min<std::ptrdiff_t>(1, std::ssize(lines)), lines.end());
    return lines;
}

}  // namespace

// Set variables replace every inherited entry of theirs: PWD names the working folder, which is
// not the launcher's, WINEPREFIX the game's prefix. Of inherited twins, the first stays, as
// getenv has it.
TEST(DetachedStart, EachVariableOnceWithTheSetOnesOverTheInherited) {
    const GameFolder launcher{"launcher"};  // the launcher's current folder
    launcher.AddFolder("game");
    const std::string game = launcher.Path("game");
    const Lines inherited = {"HOME=/home/ann",         "WINEPREFIX=/home/ann/.wine",
                             "PWD=" + launcher.Path(), "LANG=C.UTF-8",
                             "WINEPREFIX=/elsewhere",  "HOME=/home/bob",
                             "PWD=/elsewhere",         "EMPTY="};
    const struct {
        const char* what;
        std::string winePrefix;
        std::string directory;
        Lines expected;
    } cases[] = {
        {"a Windows program in its prefix",
         "/games/prefix",
         game,
         {"folder " + game, "variable 1 EMPTY=", "variable 1 HOME=/home/ann",
          "variable 1 LANG=C.UTF-8", "variable 1 PWD=" + game,
          "variable 1 WINEPREFIX=/games/prefix"}},
        {"without a prefix of its own",
         "",
         game,
         {"folder " + game, "variable 1 EMPTY=", "variable 1 HOME=/home/ann",
          "variable 1 LANG=C.UTF-8", "variable 1 PWD=" + game,
          "variable 1 WINEPREFIX=/home/ann/.wine"}},
        {"in the launcher's folder",
         "",
         "",
         {"folder " + launcher.Path(), "variable 1 EMPTY=", "variable 1 HOME=/home/ann",
          "variable 1 LANG=C.UTF-8", "variable 1 PWD=" + launcher.Path(),
          "variable 1 WINEPREFIX=/home/ann/.wine"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            Report(c.winePrefix, c.directory, inherited, (launcher.Root() / "report").string()),
            c.expected);
    }
}
