// The main window follows the track's files: a track author's session, told once by the test's
// file watcher and once by the desktop's.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/launcher/FormFixture.h"
#include "tests/support/Modal.h"
#include "tests/support/PngBuilder.h"
#include "tests/support/UserInput.h"

namespace fs = std::filesystem;

namespace {

// What the window shows of its checks.
std::string Shown(const TForm1& form) {
    const auto text = [](const auto& control) { return control.text().toStdString(); };
    // One line holds the whole state, so a step is checked by one comparison and a failed wait
    // prints everything. Of the two track size boxes, only the width's enabled state is read.
    return text(form.Button_Create) +
           (form.Combo_Track_Width.isEnabled() ? ", track size free" : ", track size locked") +
           ", preview " + text(form.Label_Width) + "x" + text(form.Label_Height) + ", sizes " +
           form.Combo_Track_Width.currentText().toStdString() + "x" +
           form.Combo_Track_Height.currentText().toStdString() +
           (form.Button_Test.isEnabled() ? ", game found" : ", no game");
}

// Lower case with forward slashes, while the tests mostly type "Tracks\\Tarnek\\Loop": the window
// has to match the typed name to the file on disk.
const char* const kTrack = "tracks/tarnek/loop.trk";
const char* const kPattern = "tracks/tarnek/loop-pat.png";

// Only the size matters, since the preview labels show it and so tell one saved pattern from
// another.
void WritePattern(const GameFolder& game, const char* file, uint32_t width, uint32_t height) {
    game.AddFile(file, pngtest::FileContents(pngtest::GreyPng(width, height)));
}

// The order matters: each step starts from the files and the window the one before left. The sizes
// show it: 640x400 at first, then 800x600 and 1000x500 from the patterns, and still 1000x500 once
// pattern and track file are gone.
const struct {
    const char* what;
    // Touches the disk only; telling the window is left to the watcher in use.
    std::function<void(const GameFolder&)> change;
    // The full text of Shown(). It differs from that of the step before, so a wait can't be met by
    // a window that has not reacted yet.
    const char* shown;
} kSession[] = {
    {"the editor creates the track file, and its folders",
     [](const GameFolder& game) { game.AddFile(kTrack, "640 400\n"); },
     "Open Track, track size locked, preview ----x----, sizes 640x400, game found"},
    {"an 800x600 pattern is saved by rename",
     [](const GameFolder& game) {
         // The image is written in full under another name in the same folder, so the rename
         // brings the pattern whole, and the window never meets half a file under the pattern's
         // name.
         WritePattern(game, "tracks/tarnek/saving.tmp", 800, 600);
         fs::rename(game.Path("tracks/tarnek/saving.tmp"), game.Path(kPattern));
     },
     "Open Track, track size locked, preview 800x600, sizes 800x600, game found"},
    {"a 1000x500 pattern is written over it",
     [](const GameFolder& game) { WritePattern(game, kPattern, 1000, 500); },
     "Open Track, track size locked, preview 1000x500, sizes 1000x500, game found"},
    {"the pattern is deleted", [](const GameFolder& game) { fs::remove(game.Path(kPattern)); },
     "Open Track, track size locked, preview ----x----, sizes 1000x500, game found"},
    {"the track file is deleted", [](const GameFolder& game) { fs::remove(game.Path(kTrack)); },
     "Create Track, track size free, preview ----x----, sizes 1000x500, game found"},
    {"Rovalt.exe goes", [](const GameFolder& game) { fs::remove(game.Path("Rovalt.exe")); },
     "Create Track, track size free, preview ----x----, sizes 1000x500, no game"},
    {"Rovalt.exe comes back", [](const GameFolder& game) { game.AddFile("Rovalt.exe"); },
     "Create Track, track size free, preview ----x----, sizes 1000x500, game found"},
};

}  // namespace

class FollowFilesTest : public FormTest {
protected:
    // Types the name of a track still to be made, then makes the changes of the session one by
    // one, each followed by an event of the test's watcher when asked.
    void Session(TForm1& form, bool fire) {
        // Needs Rovalt.exe in the game folder and no track file yet, or the assertion below ends
        // the session before its first step.
        ReplaceText(form.Edit_Track_Name, "Tracks\\Tarnek\\Loop");
        ASSERT_EQ(Shown(form),
                  "Create Track, track size free, preview ----x----, sizes 640x400, game found");
        for (const auto& step : kSession) {
            SCOPED_TRACE(step.what);
            step.change(game);
            if (fire) watcher.Fire();
            // Returns as soon as the text matches; the 20 seconds are only the limit for a slow
            // machine or a late desktop event. A failed step doesn't stop the session.
            EXPECT_TRUE(QTest::qWaitFor([&] { return Shown(form) == step.shown; }, 20000))
                << Shown(form);
        }
        EXPECT_TRUE(errors.shown.empty());
    }
};

TEST_F(FollowFilesTest, TheWindowFollowsWhatTheWatcherTellsOf) {
    game.AddFile("Rovalt.exe");
    Session(Start(), true);
}

TEST_F(FollowFilesTest, TheWindowFollowsTheFilesOnDisk) {
    game.AddFile("Rovalt.exe");
    // Nothing is fired by hand here, so each change has to reach the window through the desktop's
    // watcher.
    Session(StartWith(desktopWatcher, {}), false);
}

TEST_F(FollowFilesTest, TheWatchMovesWithTheNameAndTheLocation) {
    game.AddFile("Rovalt.exe");
    game.AddFile(kTrack);
    game.AddFolder("other");
    Start();
    // "Unnamed" has no track file: its folder, the game folder, waits for it.
    EXPECT_EQ(watcher.watched, (std::set<std::string>{game.Path(), game.Path("Rovalt.exe")}));

    ReplaceText(Form().Edit_Track_Name, "Tracks\\Tarnek\\Loop");
    // Read without waiting: the watch has to move within the edit itself. The folder is in the set
    // because the pattern is still missing, and the track file because it exists.
    EXPECT_EQ(watcher.watched,
              (std::set<std::string>{game.Path(), game.Path("Rovalt.exe"),
                                     game.Path("tracks/tarnek"), game.Path(kTrack)}));

    // Stands for the user's choice: the folder goes out through the reference, and true means one
    // was picked.
    dialogs.folders.emplace_back([&](std::string& folder) {
        folder = game.Path("other");
        return true;
    });
    Click(Form().Button_Set);
    // The new location has neither Rovalt.exe nor the track's folders, so the nearest folder that
    // exists is the location itself, and the four old entries are gone.
    EXPECT_EQ(watcher.watched, std::set<std::string>{game.Path("other")});
}

TEST_F(FollowFilesTest, APatternSavedWhileTheInformationWindowIsOpenIsShownWhenItCloses) {
    game.AddFile("Rovalt.exe");
    Start().SetAboutBox([] { return std::make_unique<QDialog>(); });
    // Set up before the click on Button_Help, because that click doesn't return until the modal
    // window has closed.
    WhenModalShown([&](QWidget& window) {
        WritePattern(game, "Unnamed-pat.png", 800, 600);
        watcher.Fire();
        // Waits until the follower has taken in the change and is holding it back. Otherwise the
        // unchanged label below could just mean that the event had not arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return Form().Follower().WaitingFor() == FileFollower::Waiting::ForModalWindow;
        }));
        EXPECT_EQ(Form().Label_Width.text(), "----");
        qobject_cast<QDialog*>(&window)->reject();
    });
    Click(Form().Button_Help);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Label_Width.text() == "800"; }));
}

// The game is installed while the user looks for a track in the open-file dialog: picking the
// track moves the watch, and the game found meanwhile is still shown once the dialog closes.
TEST_F(FollowFilesTest, TheGameInstalledWhileATrackIsPickedInTheOpenDialogIsFound) {
    game.AddFile(kTrack);
    // The desktop's dialogs open a real QFileDialog, which is the modal window this test needs;
    // the prepared answers of the other tests open none.
    StartWith(desktopDialogs, watcher, kNoWaiting);
    ASSERT_FALSE(Form().Button_Test.isEnabled());
    WhenModalShown([&](QWidget& window) {
        // The cast to a reference throws if some other window came up, so the steps below can't
        // act on the wrong one.
        auto& box = dynamic_cast<QFileDialog&>(window);
        game.AddFile("Rovalt.exe");
        watcher.Fire();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return Form().Follower().WaitingFor() == FileFollower::Waiting::ForModalWindow;
        }));
        EXPECT_FALSE(Form().Button_Test.isEnabled());
        // The name is relative, so the dialog has to stand in the game folder for the track to be
        // found.
        ReplaceText(*box.findChild<QLineEdit*>("fileNameEdit"), kTrack);
        QTest::mouseClick(box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open),
                          Qt::LeftButton);
    });
    Click(Form().Button_Open);
    EXPECT_EQ(Form().Edit_Track_Name.text(), "tracks/tarnek/loop");
    EXPECT_EQ(Form().Button_Create.text(), "Open Track");
    // The check held back by the dialog runs from the event loop after it has closed, so this
    // needs a wait, unlike the name and button above.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form().Button_Test.isEnabled(); }));
    EXPECT_EQ(Shown(Form()),
              "Open Track, track size locked, preview ----x----, sizes 640x400, game found");
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(FollowFilesTest, ATrackWhosePatternStaysDamagedShowsTheErrorBoxOnce) {
    game.AddFile("Rovalt.exe");
    Start();
    ReplaceText(Form().Edit_Track_Name, "Tracks\\Tarnek\\Loop");
    game.AddFile(kTrack);
    game.AddFile(kPattern, pngtest::FileContents(pngtest::DamagedPng()));
    // Track file and pattern are both in place before the one event, so they are looked at
    // together.
    watcher.Fire();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !errors.shown.empty(); }));
    EXPECT_EQ(errors.shown, std::vector<std::string>{
                                "Portable Graphics Network format handler error\r\n\r\nCan't "
                                "read the PNG image, it has corrupted data. "});
    // The damaged pattern doesn't undo the name check: the track file is still found.
    EXPECT_EQ(Form().Button_Create.text(), "Open Track");

    // Saved again, still damaged.
    game.AddFile(kPattern, pngtest::FileContents(pngtest::DamagedPng()) + "more");
    watcher.Fire();
    // A box that must not come can't be waited for, so the wait is for the follower to have
    // nothing left to do; the count must then still be 1.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Form().Follower().WaitingFor() == FileFollower::Waiting::Nothing; }));
    EXPECT_EQ(errors.shown.size(), 1U);
}

// Renamed while the user works in the editor: the window shows it when the user comes back.
TEST_F(FollowFilesTest, ARenamedGameFolderIsSeenWhenTheUserComesBack) {
    game.AddFile("Rovalt.exe");
    game.AddFile(kTrack);
    Start();
    ReplaceText(Form().Edit_Track_Name, "Tracks\\Tarnek\\Loop");
    ASSERT_EQ(Shown(Form()),
              "Open Track, track size locked, preview ----x----, sizes 640x400, game found");
    fs::rename(game.Path(), game.Path() + "-renamed");
    // Active counts as coming back only after Inactive, so both signals are needed. The test's
    // watcher is never fired, which leaves this as the only way to notice the rename.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    // No wait is needed: with no modal window open, the checks run inside the signal above.
    EXPECT_EQ(Shown(Form()),
              "Create Track, track size free, preview ----x----, sizes 640x400, no game");
    // Gives the folder its old name back, so that game.Path() is valid again for the fixture.
    fs::rename(game.Path() + "-renamed", game.Path());
}

// The user comes back to the information window, open since before the game folder was renamed:
// the window shows it once the information window closes.
TEST_F(FollowFilesTest, ComingBackToTheInformationWindowShowsARenamedGameFolderWhenItCloses) {
    game.AddFile("Rovalt.exe");
    game.AddFile(kTrack);
    Start().SetAboutBox([] { return std::make_unique<QDialog>(); });
    ReplaceText(Form().Edit_Track_Name, "Tracks\\Tarnek\\Loop");
    const std::string before =
        "Open Track, track size locked, preview ----x----, sizes 640x400, game found";
    ASSERT_EQ(Shown(Form()), before);
    WhenModalShown([&](QWidget& window) {
        fs::rename(game.Path(), game.Path() + "-renamed");
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(Form().Follower().WaitingFor(), FileFollower::Waiting::ForModalWindow);
        // The game folder is already renamed at this point, yet the window must keep its old state
        // while the information window is open.
        EXPECT_EQ(Shown(Form()), before);
        qobject_cast<QDialog*>(&window)->reject();
    });
    Click(Form().Button_Help);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return Shown(Form()) ==
               "Create Track, track size free, preview ----x----, sizes 640x400, no game";
    })) << Shown(Form());
    // The rename was handled in full, with no further check left waiting.
    EXPECT_EQ(Form().Follower().WaitingFor(), FileFollower::Waiting::Nothing);
    fs::rename(game.Path() + "-renamed", game.Path());
}
