// The name box completes the tracks of the game folder, read when the folders change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include "launcher/TrackNames.h"
#include "tests/launcher/FormFixture.h"
#include "tests/support/UserInput.h"

namespace fs = std::filesystem;

namespace {

// A game folder as track authors fill it.
void AddTracks(const GameFolder& game) {
    game.AddFile("Rovalt.exe");
    for (const char* file : {"Tracks/Tarnek/Loop.trk", "Tracks/Tarnek/Loop-pat.png",
                             "Tracks/Tarnek/Hill.TRK", "Tracks/Ann/Größe.trk"})
        game.AddFile(file);
}

}  // namespace

TEST(TrackNamesTest, TheTracksOfTheGameFolderByTheNamesThatFindThem) {
    GameFolder game;
    AddTracks(game);
    for (const char* file : {"Top.Trk", "notes.txt", "Tracks/Tarnek/Loop.trk.bak",
                             "Tracks/Tarnek/.trk", "Tracks/Tarnek/Twice.trk.trk",
                             "Tracks/Old.trk/Inside.trk", "a/b/c/Deep.trk", "a/b/c/d/TooDeep.trk"})
        game.AddFile(file);
    game.AddFolder("Tracks/Folder.trk");
    fs::create_directory_symlink(game.Path("Tracks/Ann"), game.Path("Tracks/Linked"));
    // A name that would keep a ".trk" when typed would find another file: it is left out.
    EXPECT_EQ(TracksIn(game.Path() + "/"),
              (std::vector<std::string>{"Top", "Tracks/Ann/Größe", "Tracks/Linked/Größe",
                                        "Tracks/Tarnek/Hill", "Tracks/Tarnek/Loop", "a/b/c/Deep"}));
    EXPECT_TRUE(TracksIn(game.Path("missing")).empty());
    // A folder without the game, such as the home folder, is not walked.
    EXPECT_TRUE(TracksIn(game.Path("Tracks")).empty());
    fs::remove(game.Path("Rovalt.exe"));
    EXPECT_TRUE(TracksIn(game.Path()).empty());
}

TEST(TrackNamesTest, CompletionsFollowTheWayTheUserTypes) {
    const QStringList tracks = {"Top", "Tracks/Ann/Größe", "Tracks/Tarnek/Hill",
                                "Tracks/Tarnek/Loop", "Tracks/Tarnek/Loop2"};
    const struct {
        QString typed;
        QStringList offered;
    } cases[] = {
        {"t",
         {"Top", "Tracks\\Ann\\Größe", "Tracks\\Tarnek\\Hill", "Tracks\\Tarnek\\Loop",
          "Tracks\\Tarnek\\Loop2"}},
        {"tracks\\tarnek\\",
         {"Tracks\\Tarnek\\Hill", "Tracks\\Tarnek\\Loop", "Tracks\\Tarnek\\Loop2"}},
        {"TRACKS/",
         {"Tracks/Ann/Größe", "Tracks/Tarnek/Hill", "Tracks/Tarnek/Loop", "Tracks/Tarnek/Loop2"}},
        {"tracks\\TARNEK/h", {"Tracks\\Tarnek/Hill"}},  // the user's delimiters, then the last
        {"tracks/ann\\", {"Tracks/Ann\\Größe"}},
        {"Tracks\\Ann\\GRÖ", {"Tracks\\Ann\\Größe"}},         // letter case beyond ASCII
        {"tracks\\tarnek\\loop", {"Tracks\\Tarnek\\Loop2"}},  // the name itself is no completion
        {"Tracks\\Tarnek\\Loop2", {}},
        {"Tracks\\Tarnek\\Loop.trk", {}},
        {"Tracks\\\\Tarnek", {}},
        {"x", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackCompletions(tracks, c.typed), c.offered) << c.typed.toStdString();
}

class TrackCompletionTest : public FormTest {
protected:
    // Starts the window in the game folder, shown and active, as the user sees it.
    TForm1& Open(platform::FileWatcher& fileWatcher, FollowTimes times = kNoWaiting) {
        TForm1& form = StartWith(fileWatcher, times);
        form.show();
        QApplication::setActiveWindow(&form);
        return form;
    }

    // Types the text into the name box, key by key, in place of what it holds.
    void Type(const QString& text) {
        QLineEdit& box = Form().Edit_Track_Name;
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&box, Qt::Key_Delete);
        QTest::keyClicks(&box, text);
    }

    // What the list below the name box offers; empty while it is not shown.
    QStringList Offered() {
        QCompleter& completer = Form().TrackCompleter();
        QStringList offered;
        if (!completer.popup()->isVisible()) return offered;
        const QAbstractItemModel* model = completer.completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            offered << model->index(row, 0).data().toString();
        return offered;
    }

    QStringList OfferedFor(const QString& typed) {
        Type(typed);
        EXPECT_EQ(Form().Edit_Track_Name.text(), typed) << "the typed text is kept as typed";
        return Offered();
    }

    void WaitUntilLookedAt() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Form().Follower().WaitingFor() == FileFollower::Waiting::Nothing; }));
    }
};

TEST_F(TrackCompletionTest, TypingOffersTheTracksInAnyLetterCase) {
    AddTracks(game);
    game.AddFile("Tracks/Tarnek/Loop\xff.trk");  // a name that no one can type
    Open(watcher);
    EXPECT_EQ(OfferedFor("TRACKS\\t"),
              (QStringList{"Tracks\\Tarnek\\Hill", "Tracks\\Tarnek\\Loop"}));
    EXPECT_EQ(OfferedFor("tracks/ann/gr"), QStringList{"Tracks/Ann/Größe"});
    EXPECT_EQ(OfferedFor("Tracks\\Tarnek\\Loop"), QStringList{}) << "nothing left to complete";
    EXPECT_EQ(OfferedFor("Unnamed"), QStringList{});
}

TEST_F(TrackCompletionTest, APickedCompletionIsTheNameAndEscapeKeepsTheTypedOne) {
    AddTracks(game);
    TForm1& form = Open(watcher);
    ASSERT_EQ(OfferedFor("tracks\\tarnek\\l"), QStringList{"Tracks\\Tarnek\\Loop"});
    QAbstractItemView* list = form.TrackCompleter().popup();
    QTest::keyClick(list, Qt::Key_Return);  // nothing chosen yet: the list closes
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(form.Edit_Track_Name.text(), "tracks\\tarnek\\l");

    ASSERT_EQ(OfferedFor("tracks\\tarnek\\l"), QStringList{"Tracks\\Tarnek\\Loop"});
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(form.Edit_Track_Name.text(), "tracks\\tarnek\\l");
    EXPECT_EQ(form.Button_Create.text(), "Create Track");

    ASSERT_EQ(OfferedFor("tracks\\tarnek\\l"), QStringList{"Tracks\\Tarnek\\Loop"});
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(form.Edit_Track_Name.text(), "Tracks\\Tarnek\\Loop");
    EXPECT_EQ(form.Button_Create.text(), "Open Track") << "the name check ran";
}

// A track saved while the window is open is offered once the follower has seen the change;
// typing alone reads no folder.
TEST_F(TrackCompletionTest, ANewTrackIsOfferedAfterTheFollowerSawTheChange) {
    AddTracks(game);
    Open(watcher);
    ASSERT_EQ(OfferedFor("Tracks\\Tarnek\\Loop"), QStringList{});
    ASSERT_TRUE(watcher.watched.contains(game.Path("Tracks/Tarnek")));
    game.AddFile("Tracks/Tarnek/Loop Night.trk");
    EXPECT_EQ(OfferedFor("Tracks\\Tarnek\\Loop"), QStringList{}) << "read on a keystroke";
    watcher.Fire();
    WaitUntilLookedAt();
    EXPECT_EQ(OfferedFor("Tracks\\Tarnek\\Loop"), QStringList{"Tracks\\Tarnek\\Loop Night"});

    // A folder that is not watched: seen when the user comes back from another program.
    game.AddFile("Tracks/Ann/Hill.trk");
    EXPECT_EQ(OfferedFor("tracks/ann/h"), QStringList{});
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(OfferedFor("tracks/ann/h"), QStringList{"Tracks/Ann/Hill"});
}

TEST_F(TrackCompletionTest, TheDesktopsWatcherBringsANewTrack) {
    AddTracks(game);
    // A quiet time that the test sees pass.
    Open(desktopWatcher, {.Quiet = std::chrono::milliseconds(100), .Retry = {}});
    ASSERT_EQ(OfferedFor("tracks\\tarnek\\n"), QStringList{});
    game.AddFile("Tracks/Tarnek/New.trk");
    const auto waiting = [&] { return Form().Follower().WaitingFor(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting() == FileFollower::Waiting::ForQuiet; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting() == FileFollower::Waiting::Nothing; }));
    EXPECT_EQ(OfferedFor("tracks\\tarnek\\n"), QStringList{"Tracks\\Tarnek\\New"});
}

// Another game folder chosen with Search, through a symlink and with a trailing "/".
TEST_F(TrackCompletionTest, ANewLocationOffersItsTracks) {
    AddTracks(game);
    TForm1& form = Open(watcher);
    const GameFolder other("other");
    other.AddFile("Rovalt.exe");
    other.AddFile("tracks/ann/Hill.trk");
    fs::create_directory_symlink(other.Path(), game.Root() / "linked");
    dialogs.folders.emplace_back([&](std::string& folder) {
        folder = (game.Root() / "linked").string() + "/";
        return true;
    });
    Click(form.Button_Set);
    ASSERT_EQ(form.Edit_Location.text().toStdString(), (game.Root() / "linked").string());
    EXPECT_EQ(OfferedFor("T"), QStringList{"tracks\\ann\\Hill"});
}
