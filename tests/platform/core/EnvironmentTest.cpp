// What the process environment names: the XDG base folders and programs on the PATH.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Environment.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Variables.h"

namespace fs = std::filesystem;

// An unset, empty or relative XDG variable falls back to its default below HOME. Without an
// absolute HOME there is no default and the result is empty, yet an absolute XDG variable still
// counts, as /tmp/config does in the last case. The default is simply appended, so a HOME ending
// in a slash gives two slashes.
TEST(Environment, TheXdgBaseFoldersCountOnlyAbsolutePaths) {
    const struct {
        const char *home, *data, *config, *state;
        const char *dataHome, *configHome, *stateHome;
    } cases[] = {
        {"/home/ann", "/tmp/data", "/tmp/config", "/tmp/state", "/tmp/data", "/tmp/config",
         "/tmp/state"},
        {"/home/ann", nullptr, nullptr, nullptr, "/home/ann/.local/share", "/home/ann/.config",
         "/home/ann/.local/state"},
        {"/home/ann/", "", "", "", "/home/ann//.local/share", "/home/ann//.config",
         "/home/ann//.local/state"},
        {"/home/ann", "data", "./config", "state", "/home/ann/.local/share", "/home/ann/.config",
         "/home/ann/.local/state"},
        {"home/ann", nullptr, nullptr, nullptr, "", "", ""},
        {nullptr, nullptr, "/tmp/config", nullptr, "", "/tmp/config", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dataHome) + " " + c.configHome + " " + c.stateHome);
        const Variables variables{{"HOME", c.home},
                                  {"XDG_DATA_HOME", c.data},
                                  {"XDG_CONFIG_HOME", c.config},
                                  {"XDG_STATE_HOME", c.state}};
        // The expected folders change from case to case, so a result remembered from an earlier
        // call would fail here.
        EXPECT_EQ(platform::DataHome(), c.dataHome);
        EXPECT_EQ(platform::ConfigHome(), c.configHome);
        EXPECT_EQ(platform::StateHome(), c.stateHome);
    }
}

// Relative entries would name other programs as the working folder changes: only absolute ones
// count. The folder is the current one, and holds programs for the relative entries to find.
TEST(Environment, AProgramIsTheFirstExecutableFileInAnAbsoluteFolderOfThePath) {
    const GameFolder folder;
    const auto add = [&](const std::string& relative, fs::perms permissions) {
        folder.AddFile(relative, "#!/bin/sh\n");
        fs::permissions(folder.Path(relative), permissions);
    };
    add("relative/wine", fs::perms::owner_all);
    add("wine", fs::perms::owner_all);
    // The next two must be passed over: a file without execute permission, and a folder of the
    // program's name, whose own execute permission only means that it can be entered.
    add("plain/wine", fs::perms::owner_read);
    folder.AddFolder("folder/wine");
    add("first/wine", fs::perms::owner_all);
    add("second/wine", fs::perms::owner_all);
    // The empty entry between the two colons stands for the current folder by convention, so it is
    // as relative as the dot before it.
    const std::string path = "relative:.::" + folder.Path("plain") + ":" + folder.Path("folder") +
                             ":" + folder.Path("first") + "/:" + folder.Path("second");
    const Variables variables{{"PATH", path.c_str()}};
    // The entry is joined to the name with a slash as it stands, so the one that ends in a slash
    // gives two. The program in second is just as good but comes later.
    EXPECT_EQ(platform::FindProgram("wine"), folder.Path("first") + "//wine");
    EXPECT_EQ(platform::FindProgram("wineserver"), "");
    EXPECT_TRUE(platform::IsExecutableFile(folder.Path("second/wine")));
    EXPECT_FALSE(platform::IsExecutableFile(folder.Path("plain/wine")));
    EXPECT_FALSE(platform::IsExecutableFile(folder.Path("folder/wine")));
}
