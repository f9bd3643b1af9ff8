// Names on a file system that finds them in any letter case, as exFAT and vfat drives and
// case-folding folders do: a folder of the test's own, served over FUSE (folding_fs.py). Where
// FUSE cannot run, the tests are skipped and say why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "tests/support/GameFolder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Starts the program with its standard error into the file; its process id, or -1.
pid_t Spawn(std::vector<std::string> arguments, const std::string& errors) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool Waited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsMountPoint(const std::string& folder) {
    struct stat inner {};
    struct stat outer {};
    return stat(folder.c_str(), &inner) == 0 && stat((folder + "/..").c_str(), &outer) == 0 &&
           inner.st_dev != outer.st_dev;
}

// The tree below, stored in the letter case of each name, seen through the mount.
class CaseInsensitiveFolder : public testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"Game/Rovalt.exe", "Game/Tracks/Tarnek/Loop.trk",
                                 "Game/Ö/Hill.trk", "Both/NAME", "Both/Name", "Both/name"})
            stored.AddFile(file);
        if (access("/dev/fuse", F_OK) != 0) GTEST_SKIP() << "no /dev/fuse";
        if (geteuid() != 0 && platform::FindProgram("fusermount").empty())
            GTEST_SKIP() << "not root and no fusermount";
        fs::create_directories(mount);
        const std::string errors = (stored.Root() / "fuse.log").string();
        server = Spawn({"/usr/bin/python3", ROVALT_FOLDING_FS, stored.Path(), mount}, errors);
        for (int wait = 0; server > 0 && wait < 200 && !IsMountPoint(mount); ++wait) {
            if (waitpid(server, nullptr, WNOHANG) == server) server = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!IsMountPoint(mount)) {
            std::ostringstream why;
            why << std::ifstream(errors).rdbuf();
            GTEST_SKIP() << "the FUSE file system was not mounted: " << why.str();
        }
    }

    void TearDown() override {
        if (IsMountPoint(mount) && (geteuid() != 0 || umount2(mount.c_str(), MNT_DETACH) != 0))
            Waited(Spawn({"fusermount", "-u", "-z", mount}, "/dev/null"));
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }

    std::string Mounted(const std::string& relative) const { return mount + "/" + relative; }

    GameFolder stored{"stored"};
    std::string mount = (stored.Root() / "mount").string();
    pid_t server = -1;
};

}  // namespace

TEST_F(CaseInsensitiveFolder, NamesTakeTheSpellingOfTheListing) {
    ASSERT_TRUE(fs::exists(Mounted("GAME/tracks")));  // every spelling exists
    EXPECT_EQ(platform::TidyPath(Mounted("game/TRACKS/tarnek/loop.trk")),
              Mounted("Game/Tracks/Tarnek/Loop.trk"));
    EXPECT_EQ(platform::TidyPath(Mounted("GAME\\tracks//./")), Mounted("Game/Tracks"));
    EXPECT_EQ(platform::TidyPath(Mounted("GAME/new/Track")), Mounted("Game/new/Track"));
    // Beyond ASCII: a name without an ASCII letter, typed in lower case.
    EXPECT_EQ(platform::TidyPath(Mounted("game/ö")), Mounted("Game/Ö"));
    EXPECT_EQ(platform::TidyPath(Mounted("game/Ö/HILL.TRK")), Mounted("Game/Ö/Hill.trk"));
}

TEST_F(CaseInsensitiveFolder, TheExactNameWinsAndThenTheFirstInByteOrder) {
    EXPECT_EQ(platform::TidyPath(Mounted("both/name")), Mounted("Both/name"));
    EXPECT_EQ(platform::TidyPath(Mounted("both/Name")), Mounted("Both/Name"));
    EXPECT_EQ(platform::TidyPath(Mounted("both/nAmE")), Mounted("Both/NAME"));
}

TEST_F(CaseInsensitiveFolder, TheCurrentFolderReachedInOtherLetterCase) {
    const std::string reached = Mounted("GAME/tracks");
    ASSERT_EQ(chdir(reached.c_str()), 0);
    setenv("PWD", reached.c_str(), 1);
    EXPECT_EQ(platform::GetCurrentDir(), Mounted("Game/Tracks"));
    EXPECT_EQ(platform::TidyPath("TARNEK/"), Mounted("Game/Tracks/Tarnek"));
    unsetenv("PWD");
    EXPECT_EQ(platform::GetCurrentDir(), Mounted("Game/Tracks")) << "without $PWD";
    fs::current_path(stored.Path());
}

// A picked file is recognised as lying in the location by the paths that both resolve to.
TEST_F(CaseInsensitiveFolder, ResolvedPathsAreSpelledAsListed) {
    fs::create_directory_symlink(Mounted("GAME"), stored.Root() / "linked");
    EXPECT_EQ(platform::ResolvedPath((stored.Root() / "linked/tracks/TARNEK/loop.TRK").string()),
              Mounted("Game/Tracks/Tarnek/Loop.trk"));
    EXPECT_EQ(platform::ResolvedPath(Mounted("game")), Mounted("Game"));
}
