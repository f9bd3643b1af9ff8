// Which check the main window runs when the track's files change, and when.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QTest>

#include "launcher/FileFollower.h"
#include "tests/support/FiringFileWatcher.h"
#include "tests/support/GameFolder.h"
#include "tests/support/Modal.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Waiting = FileFollower::Waiting;

namespace {

// A pattern file with exactly this text makes the refresh fail; any other contents count as a good
// picture.
const std::string kDamaged = "damaged";

// A game folder whose track "Tracks\Tarnek\Loop" is followed. The checks and the error box
// write what they do into one log; the listings of the tracks are counted.
// The user goes to another program and comes back.
void ComeBack() {
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
}

class FollowedGame : public platform::ErrorDisplay {
public:
    explicit FollowedGame(FollowTimes times = {.Quiet = 0ms, .Retry = 0ms})
        : follower(watcher, *this,
                   {.NameCheck = [this] { log.emplace_back("name check"); },
                    .LocationCheck = [this] { log.emplace_back("location check"); },
                    .Refresh = [this] { Refresh(); },
                    .ListTracks = [this] { ++listings; }},
                   times) {}

    void ShowError(const std::string& text) override { log.push_back("error box: " + text); }

    // Follows the track as the window names it, typed the Windows way.
    void Follow(const std::string& track = "Tracks\\Tarnek\\Loop") {
        // The paths join the location with the typed name, backslashes and capitals included,
        // while the tests make the files in lower case. The follower has to match the two.
        const std::string location = game.Path();
        follower.Follow({.Track = location + "/" + track + ".trk",
                         .Pattern = location + "/" + track + "-pat.png",
                         .Game = location + "/Rovalt.exe"});
    }

    // Tells of a change and waits until what follows it has run.
    void Fire() {
        watcher.Fire();
        ASSERT_TRUE(WaitsFor(Waiting::Nothing));
    }

    // Does what the user does while a modal window is open, then closes it.
    static void WhileAModalWindowIsOpen(const std::function<void()>& meanwhile) {
        QDialog modal;
        WhenModalShown([&](QWidget&) {
            meanwhile();
            modal.reject();
        });
        modal.exec();
    }

    // Waits until what was told of waits for this.
    bool WaitsFor(Waiting what) {
        return QTest::qWaitFor([&] { return follower.WaitingFor() == what; });
    }

    // Saves the pattern as image programs do: into a new file that then replaces it.
    void SavePattern(const std::string& contents) const {
        game.AddFile("tracks/tarnek/saving.tmp", contents);
        // The rename puts the finished file in place in one step, so the pattern can never be read
        // half written.
        fs::rename(game.Path("tracks/tarnek/saving.tmp"), game.Path("tracks/tarnek/loop-pat.png"));
    }

    GameFolder game;
    FiringFileWatcher watcher;
    std::vector<std::string> log;
    int listings = 0;
    // Runs when a refresh fails, as a slow save that finishes meanwhile.
    std::function<void()> whenRefreshFails;
    FileFollower follower;

private:
    void Refresh() {
        log.emplace_back("refresh");
        // A missing pattern reads as empty text, which is not the damaged text, so a refresh after
        // a deletion succeeds.
        std::ifstream file(game.Path("tracks/tarnek/loop-pat.png"));
        const std::string contents{std::istreambuf_iterator<char>(file), {}};
        if (contents != kDamaged) return;
        // The hook is emptied before it runs, so it runs for one failure only. The exception still
        // follows, because the contents were read before the hook could replace the file.
        if (whenRefreshFails) std::exchange(whenRefreshFails, {})();
        throw std::runtime_error("the pattern is damaged");
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(FileFollowerTest, EachChangeRunsTheCheckOfTheMatchingEdit) {
    const auto add = [](const char* file) {
        return [=](const GameFolder& game) { game.AddFile(file, "new"); };
    };
    const auto remove = [](const char* file) {
        return [=](const GameFolder& game) { fs::remove(game.Path(file)); };
    };
    const char* track = "tracks/tarnek/loop.trk";
    const char* pattern = "tracks/tarnek/loop-pat.png";
    const char* exe = "Rovalt.exe";
    const struct {
        const char* what;
        std::vector<const char*> before;
        std::function<void(const GameFolder&)> change;
        Log checks;
    } cases[] = {
        {"the track file appears", {}, add(track), {"name check", "refresh"}},
        {"the track file goes", {track}, remove(track), {"name check", "refresh"}},
        {"the track file is written", {track}, add(track), {}},
        {"the pattern appears", {}, add(pattern), {"refresh"}},
        {"the pattern is written", {pattern}, add(pattern), {"refresh"}},
        {"the pattern is saved by replacement",
         {pattern},
         [=](const GameFolder& game) {
             game.AddFile("tracks/tarnek/saving.tmp", "before");  // the same size
             fs::rename(game.Path("tracks/tarnek/saving.tmp"), game.Path(pattern));
         },
         {"refresh"}},
        {"the pattern goes", {pattern}, remove(pattern), {"refresh"}},
        {"Rovalt.exe appears", {}, add(exe), {"location check", "refresh"}},
        {"Rovalt.exe goes", {exe}, remove(exe), {"location check", "refresh"}},
        {"another file of the folder", {track}, add("tracks/tarnek/other.trk"), {}},
        // One refresh ends the checks, as it ends each of them.
        {"the track and its pattern appear",
         {},
         [&](const GameFolder& game) {
             add(track)(game);
             add(pattern)(game);
         },
         {"name check", "refresh"}},
        {"Rovalt.exe and the track go",
         {exe, track},
         [&](const GameFolder& game) {
             remove(exe)(game);
             remove(track)(game);
         },
         {"location check", "name check", "refresh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FollowedGame followed;
        followed.game.AddFolder("tracks/tarnek");
        for (const char* file : c.before) followed.game.AddFile(file, "before");
        followed.Follow();
        c.change(followed.game);
        followed.Fire();
        EXPECT_EQ(followed.log, c.checks);
    }
}

TEST(FileFollowerTest, WatchesTheFilesAndTheirFoldersByTheirRealNames) {
    FollowedGame followed;
    const GameFolder& game = followed.game;
    game.AddFile("ROVALT.EXE");
    game.AddFile("tracks/tarnek/loop.trk");
    followed.Follow();
    // The missing pattern: its folder, which is the track's.
    EXPECT_EQ(
        followed.watcher.watched,
        (std::set<std::string>{game.Path(), game.Path("ROVALT.EXE"), game.Path("tracks/tarnek"),
                               game.Path("tracks/tarnek/loop.trk")}));

    // A track in a folder still to be made: the nearest folder that exists, until the change
    // that makes the folder.
    followed.Follow("Tracks\\New\\Track");
    EXPECT_EQ(followed.watcher.watched,
              (std::set<std::string>{game.Path(), game.Path("ROVALT.EXE"), game.Path("tracks")}));
    game.AddFile("tracks/New/Track.trk");
    followed.Fire();
    EXPECT_EQ(followed.log, (Log{"name check", "refresh"}));
    EXPECT_EQ(followed.watcher.watched,
              (std::set<std::string>{game.Path(), game.Path("ROVALT.EXE"), game.Path("tracks/New"),
                                     game.Path("tracks/New/Track.trk")}));
}

// Changes that keep coming sooner than the quiet time, for several quiet times, are looked at
// once, when they stop: each change starts the quiet time again, so a wait that began with the
// first change would run in the middle of them. Nothing is asserted of a moment that may lie a
// whole quiet time after the last change: a loaded machine that falls behind tries again, and
// one that never keeps up cannot tell.
TEST(FileFollowerTest, ChangesAreTakenTogetherUntilTheFilesAreQuiet) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kQuiet = 80ms;
    for (int attempt = 0; attempt < 5; ++attempt) {
        FollowedGame followed({.Quiet = kQuiet, .Retry = 1h});
        followed.game.AddFolder("tracks/tarnek");
        followed.Follow();
        bool keptUp = true;
        const Clock::time_point first = Clock::now();
        for (int change = 0; keptUp && Clock::now() - first < 4 * kQuiet; ++change) {
            const Clock::time_point told = Clock::now();
            const char* file = change % 2 == 0 ? "loop-pat.png" : "loop.trk";
            followed.game.AddFile(std::string("tracks/tarnek/") + file, std::to_string(change));
            followed.watcher.Fire();
            QTest::qWait(10);
            // Within half the quiet time of the last change, nothing can be due yet.
            keptUp = Clock::now() - told < kQuiet / 2;
            if (!keptUp) break;
            ASSERT_TRUE(followed.log.empty())
                << "looked before the changes stopped, at change " << change + 1;
            ASSERT_EQ(followed.follower.WaitingFor(), Waiting::ForQuiet);
        }
        if (!keptUp) continue;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !followed.log.empty(); }));
        QTest::qWait(static_cast<int>(2 * kQuiet.count()));
        EXPECT_EQ(followed.log, (Log{"name check", "refresh"}));
        EXPECT_EQ(followed.listings, 1);
        EXPECT_EQ(followed.follower.WaitingFor(), Waiting::Nothing);
        return;
    }
    GTEST_SKIP() << "the machine never changed the files often enough to tell";
}

TEST(FileFollowerTest, APatternThatFailsToLoadIsTriedOnceMoreBeforeTheErrorBox) {
    {
        SCOPED_TRACE("waiting to try again");
        FollowedGame followed({.Quiet = 0ms, .Retry = 1h});
        followed.Follow();
        followed.SavePattern(kDamaged);
        followed.watcher.Fire();
        ASSERT_TRUE(followed.WaitsFor(Waiting::ForRetry));
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(followed.follower.WaitingFor(), Waiting::ForRetry);
        EXPECT_EQ(followed.log, Log{"refresh"});
    }
    {
        SCOPED_TRACE("a slow save that is done by then");
        FollowedGame followed;
        followed.Follow();
        followed.SavePattern(kDamaged);
        followed.whenRefreshFails = [&] { followed.SavePattern("whole"); };
        followed.Fire();
        EXPECT_EQ(followed.log, (Log{"refresh", "refresh"}));
    }
}

TEST(FileFollowerTest, APatternThatStaysDamagedShowsTheErrorBoxOnce) {
    FollowedGame followed;
    followed.Follow();
    const std::string shown = "error box: the pattern is damaged.";
    // A damaged file is refreshed twice, and the box comes only after the second failure. The next
    // damaged save is tried twice again but stays silent. A good save needs one refresh and ends
    // the silence, so the fourth row shows the box again.
    const struct {
        std::string contents;
        Log logged;
    } saves[] = {
        {kDamaged, {"refresh", "refresh", shown}},
        {kDamaged, {"refresh", "refresh"}},  // a save like any other: the box came already
        {"whole", {"refresh"}},
        {kDamaged, {"refresh", "refresh", shown}},  // damaged anew
    };
    // All saves go to the same follower, because whether the box was already shown has to carry
    // over from one to the next. Only the log is emptied.
    for (const auto& save : saves) {
        followed.log.clear();
        followed.SavePattern(save.contents);
        followed.Fire();
        EXPECT_EQ(followed.log, save.logged);
    }
}

TEST(FileFollowerTest, NothingRunsWhileAModalWindowIsOpen) {
    FollowedGame followed;
    followed.Follow();
    FollowedGame::WhileAModalWindowIsOpen([&] {
        followed.SavePattern("whole");
        followed.watcher.Fire();
        EXPECT_TRUE(followed.WaitsFor(Waiting::ForModalWindow));
        EXPECT_TRUE(followed.log.empty());
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !followed.log.empty(); }));
    EXPECT_EQ(followed.log, Log{"refresh"});
    EXPECT_EQ(followed.follower.WaitingFor(), Waiting::Nothing);
}

// Rovalt.exe appears while a modal window is open; the user then picks another track, which
// moves the watch before the waiting change was looked at.
TEST(FileFollowerTest, AChangeWaitingWhenTheNameChangesIsKept) {
    FollowedGame followed;
    followed.Follow();
    FollowedGame::WhileAModalWindowIsOpen([&] {
        followed.game.AddFile("Rovalt.exe");
        followed.watcher.Fire();
        EXPECT_TRUE(followed.WaitsFor(Waiting::ForModalWindow));
    });
    followed.Follow("Tracks\\Tarnek\\Other");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !followed.log.empty(); }));
    EXPECT_EQ(followed.log, (Log{"location check", "refresh"}));
}

// What file watching cannot see, on a network folder say, is caught when the user comes back
// from another program; the pattern is loaded again only when it changed.
TEST(FileFollowerTest, ComingBackRunsTheChecksAndRefreshesAChangedPattern) {
    FollowedGame followed;
    followed.game.AddFile("tracks/tarnek/loop-pat.png", "before");
    followed.Follow();
    const auto comeBack = [&] {
        followed.log.clear();
        ComeBack();
        return followed.log;
    };
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(followed.log.empty()) << "the start is no coming back";
    EXPECT_EQ(comeBack(), (Log{"location check", "name check"}));
    followed.SavePattern("after");  // unseen by the watcher
    EXPECT_EQ(comeBack(), (Log{"location check", "name check", "refresh"}));
    EXPECT_EQ(comeBack(), (Log{"location check", "name check"}));
    fs::remove(followed.game.Path("tracks/tarnek/loop-pat.png"));
    EXPECT_EQ(comeBack(), (Log{"location check", "name check", "refresh"}));
}

// The user comes back while a modal window is open: the checks of coming back run once it
// closes, in one look with a change told of meanwhile.
TEST(FileFollowerTest, ComingBackWhileAModalWindowIsOpenChecksWhenItCloses) {
    const struct {
        const char* what;
        std::function<void(FollowedGame&)> meanwhile;
        Log checks;
    } cases[] = {
        {"nothing changed", [](FollowedGame&) {}, {"location check", "name check"}},
        {"the pattern was saved, unseen by the watcher",
         [](FollowedGame& followed) { followed.SavePattern("after"); },
         {"location check", "name check", "refresh"}},
        {"Rovalt.exe appeared, told of",
         [](FollowedGame& followed) {
             followed.game.AddFile("Rovalt.exe");
             followed.watcher.Fire();
         },
         {"location check", "name check", "refresh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FollowedGame followed;
        followed.game.AddFile("tracks/tarnek/loop-pat.png", "before");
        followed.Follow();
        FollowedGame::WhileAModalWindowIsOpen([&] {
            ComeBack();
            c.meanwhile(followed);
            EXPECT_TRUE(followed.WaitsFor(Waiting::ForModalWindow));
            EXPECT_TRUE(followed.log.empty());
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !followed.log.empty(); }));
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(followed.log, c.checks);
        EXPECT_EQ(followed.listings, 1);
        EXPECT_EQ(followed.follower.WaitingFor(), Waiting::Nothing);
    }
}

// A retry that is not due yet when the modal window closes keeps its time.
TEST(FileFollowerTest, ComingBackWhileAModalWindowIsOpenLeavesAWaitingRetryWaiting) {
    FollowedGame followed({.Quiet = 0ms, .Retry = 1h});
    followed.Follow();
    followed.SavePattern(kDamaged);
    followed.watcher.Fire();
    ASSERT_TRUE(followed.WaitsFor(Waiting::ForRetry));
    FollowedGame::WhileAModalWindowIsOpen(ComeBack);
    EXPECT_TRUE(QTest::qWaitFor([&] { return followed.log.size() == 3; }));
    EXPECT_EQ(followed.log, (Log{"refresh", "location check", "name check"}));
    EXPECT_EQ(followed.follower.WaitingFor(), Waiting::ForRetry);
}

// A track saved in a watched folder, or anywhere while the user was away, is listed; moving the
// watch lists nothing, since the location's own edit lists its tracks.
TEST(FileFollowerTest, EachChangeAndEachComingBackListTheTracksAgain) {
    FollowedGame followed;
    followed.game.AddFolder("tracks/tarnek");
    followed.Follow();
    followed.Follow("Tracks\\Tarnek\\Other");
    EXPECT_EQ(followed.listings, 0);
    followed.game.AddFile("tracks/tarnek/new.trk");
    followed.Fire();
    EXPECT_EQ(followed.listings, 1);
    EXPECT_TRUE(followed.log.empty()) << "no check for a file that is not the track's";
    ComeBack();
    EXPECT_EQ(followed.listings, 2);

    FollowedGame::WhileAModalWindowIsOpen([&] {
        followed.watcher.Fire();
        EXPECT_TRUE(followed.WaitsFor(Waiting::ForModalWindow));
        EXPECT_EQ(followed.listings, 2) << "listed while a modal window is open";
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return followed.listings == 3; }));
}

TEST(FileFollowerTest, AFolderThatCannotBeWatchedLeavesTheFilesUnfollowed) {
    FollowedGame followed;
    followed.watcher.refusal = "inotify_add_watch(/game) failed: (Permission denied)";
    // Two calls to Follow fail within this capture, yet one message is expected, so the same
    // refusal is not reported for each name.
    testing::internal::CaptureStderr();
    followed.Follow();
    followed.Follow("Tracks\\Other");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "EditorStarter: cannot follow the track's files: inotify_add_watch(/game) failed: "
              "(Permission denied)\n");
    // After the refusal nothing is left half set up: no watch, no pending wait and no check.
    EXPECT_TRUE(followed.watcher.watched.empty());
    EXPECT_EQ(followed.follower.WaitingFor(), Waiting::Nothing);
    EXPECT_TRUE(followed.log.empty());

    // Files that can be watched are followed again, without a word.
    followed.watcher.refusal.clear();
    testing::internal::CaptureStderr();
    followed.Follow();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(followed.watcher.watched.empty());
}
