// Qt's file system watcher behind the platform's interface, on real files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include <QTest>

#include "platform/gui/DesktopFileWatcher.h"
#include "tests/support/GameFolder.h"

namespace fs = std::filesystem;

// Sets up one folder with one file, and a watcher whose handler counts its calls in changes. A
// test calls Watch, makes its change on disk and then waits in Heard; where something may have
// been counted before, it sets changes back to zero first.
class FileWatcherTest : public testing::Test {
protected:
    FileWatcherTest() {
        folder.AddFile("loop-pat.png", "first");
        watcher.SetChangeHandler([this] { ++changes; });
    }

    // Waits, a generous while, for the watcher to tell of a change.
    bool Heard() {
        // qWaitFor keeps the event loop running, which the watcher needs to deliver its notices.
        // It returns as soon as one is counted, or false after 20 seconds.
        return QTest::qWaitFor([&] { return changes > 0; }, 20000);
    }

    // Writes a second file and renames it over the first, so the name then stands for a different
    // file; AddFile, in contrast, is used to write in place.
    void Replace(const std::string& contents) const {
        folder.AddFile("saving.tmp", contents);
        fs::rename(folder.Path("saving.tmp"), folder.Path("loop-pat.png"));
    }

    GameFolder folder{"tracks"};
    platform::DesktopFileWatcher watcher;
    int changes = 0;
};

TEST_F(FileWatcherTest, TellsOfAChangedFileAndOfAChangedFolder) {
    const std::string file = folder.Path("loop-pat.png");
    // The order matters: the file removed in the last case is the one added in the fourth.
    const struct {
        const char* what;
        std::string watched;
        std::function<void()> change;
    } cases[] = {
        {"a file written in place", file, [&] { folder.AddFile("loop-pat.png", "second"); }},
        {"a file replaced", file, [&] { Replace("third"); }},
        {"a file removed", file, [&] { fs::remove(file); }},
        {"a folder that gains a file", folder.Path(), [&] { folder.AddFile("loop.trk"); }},
        {"a folder whose file is renamed", folder.Path(), [&] { Replace("fourth"); }},
        {"a folder that loses a file", folder.Path(), [&] { fs::remove(folder.Path("loop.trk")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings back the file that the case before may have removed, so that it exists when Watch
        // is called.
        folder.AddFile("loop-pat.png", "watched");
        // An empty answer from Watch means that no path was refused.
        ASSERT_EQ(watcher.Watch({c.watched}), "");
        // Set back after Watch, so that calls counted for an earlier case do not satisfy Heard.
        changes = 0;
        c.change();
        EXPECT_TRUE(Heard());
    }
}

// Each Watch starts afresh: the new file behind a name is watched, not the one it replaced.
TEST_F(FileWatcherTest, AFileWatchedAgainAfterItsReplacementIsTheNewFile) {
    const std::string file = folder.Path("loop-pat.png");
    ASSERT_EQ(watcher.Watch({file}), "");
    Replace("second");
    ASSERT_TRUE(Heard());
    ASSERT_EQ(watcher.Watch({file}), "");
    changes = 0;
    // The name keeps its file here, so only a watch on the replacement can notice the writing.
    folder.AddFile("loop-pat.png", "written in place");
    EXPECT_TRUE(Heard());
}

TEST_F(FileWatcherTest, APathThatIsGoneBeforeItIsWatchedIsAChange) {
    // A missing path is no error for Watch. Nothing is changed afterwards, so the notice must come
    // from the path being absent.
    EXPECT_EQ(watcher.Watch({folder.Path(), folder.Path("gone.trk")}), "");
    EXPECT_TRUE(Heard());
}

TEST_F(FileWatcherTest, AFolderThatCannotBeWatchedIsTheAnswerAndNothingOnStderr) {
    // Permissions do not hold the superuser back, so the refusal could not be provoked.
    if (geteuid() == 0) GTEST_SKIP() << "the superuser may watch any folder";
    folder.AddFolder("locked");
    fs::permissions(folder.Path("locked"), fs::perms::none);
    testing::internal::CaptureStderr();
    const std::string why = watcher.Watch({folder.Path(), folder.Path("locked")});
    // The reason is to be returned and not printed as well.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Given back so that the folder can be opened again after the test.
    fs::permissions(folder.Path("locked"), fs::perms::owner_all);
    EXPECT_NE(why.find(folder.Path("locked")), std::string::npos) << why;
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
}
