// How the main window's checks and actions drive the preview refresh.
#include "tests/launcher/FormFixture.h"
#include "tests/support/FileReads.h"
#include "tests/support/PngBuilder.h"
#include "tests/support/UserInput.h"

using namespace pngtest;

namespace {

const std::string kCorruptMessage =
    "Portable Graphics Network format handler error\r\n\r\nCan't read the PNG image, it has "
    "corrupted data. ";

}  // namespace

TEST_F(FormTest, ADamagedPatternAtStartUpIsReportedAndTheWindowStillOpens) {
    game.AddFile("Rovalt.exe");
    game.AddFile("Unnamed-pat.png", FileContents(DamagedPng()));
    Start();
    EXPECT_EQ(errors.shown,
              std::vector<std::string>{kCorruptMessage});  // ends in a blank: no full stop
    EXPECT_TRUE(Form().Button_Create.isEnabled());
    EXPECT_TRUE(Form().Button_Test.isEnabled());
    EXPECT_EQ(Form().Edit_Location.text().toStdString(), game.Path());
}

TEST_F(ValidLocationTest, TypingANameRefreshesThePreview) {
    game.AddFile("tracks/loop-pat.png", FileContents(GreyPng(1000, 500)));
    ReplaceText(Form().Edit_Track_Name, "tracks/loop");
    EXPECT_EQ(Form().Label_Name.text(), "tracks/loop-pat.png");
    EXPECT_EQ(Form().Label_Width.text(), "1000");
    EXPECT_EQ(Form().Label_Width.width(), Form().Label_Width.sizeHint().width());
    EXPECT_EQ(Form().Image1.geometry(), QRect(8, 60, 320, 160));
    ReplaceText(Form().Edit_Track_Name, "tracks/lo");
    EXPECT_EQ(Form().Label_Width.text(), "----");
    EXPECT_EQ(Form().Combo_Track_Width.currentText(), "1000");
}

TEST_F(ValidLocationTest, SizesWrittenByThePreviewDoNotRunTheSizeCheck) {
    game.AddFile("narrow.trk");
    game.AddFile("narrow-pat.png", FileContents(GreyPng(150, 300)));
    ReplaceText(Form().Edit_Track_Name, "narrow");
    EXPECT_EQ(Form().Combo_Track_Width.currentText(), "150");
    EXPECT_TRUE(Form().State().Sizes_Valid);
    EXPECT_TRUE(Form().Button_Create.isEnabled());

    // The next edit reads the track width too, which stays at 150 while the track exists.
    ReplaceText(Form().Combo_Screen_Width, "640");
    EXPECT_FALSE(Form().State().Sizes_Valid);
    EXPECT_FALSE(Form().Button_Create.isEnabled());
    EXPECT_FALSE(Form().Combo_Track_Width.isEnabled());
}

TEST_F(ValidLocationTest, ChoosingATrackWithADamagedPatternShowsTheErrorBoxTwice) {
    game.AddFile("broken.trk");
    game.AddFile("broken-pat.png", FileContents(DamagedPng()));
    FileReads reads(game.Path());
    dialogs.files.emplace_back(game.Path("broken.trk"));
    Click(Form().Button_Open);
    // Once from the name check of the last change of the name, once from the action's own
    // name check, which ends the action before its final refresh.
    EXPECT_EQ(errors.shown, std::vector<std::string>(2, kCorruptMessage));
    EXPECT_EQ(reads.Of("broken-pat.png"), 1) << "the same unchanged file";
    EXPECT_EQ(Form().Edit_Track_Name.text(), "broken");
    EXPECT_EQ(Form().Button_Create.text(), "Open Track");
}

// The action's name check and its final refresh follow the refresh of the name's last change.
TEST_F(ValidLocationTest, OpenTrackReadsThePatternOnce) {
    game.AddFile("Tracks/Tarnek/Loop.trk");
    game.AddFile("Tracks/Tarnek/Loop-pat.png", FileContents(GreyPng(1000, 500)));
    FileReads reads(game.Path("Tracks/Tarnek"));
    for (int open = 1; open <= 2; ++open) {
        dialogs.files.emplace_back(game.Path("Tracks/Tarnek/Loop.trk"));
        Click(Form().Button_Open);
        EXPECT_EQ(reads.Of("Loop-pat.png"), open);
        EXPECT_EQ(Form().Edit_Track_Name.text(), "Tracks/Tarnek/Loop");
        EXPECT_EQ(Form().Label_Width.text(), "1000");
        EXPECT_EQ(Form().Image1.geometry(), QRect(8, 60, 320, 160));
    }
    // Typed in other letter case, the Windows way: the same file, read no more.
    ReplaceText(Form().Edit_Track_Name, "tracks\\TARNEK\\loop");
    EXPECT_EQ(reads.Of("Loop-pat.png"), 2);
    EXPECT_EQ(Form().Label_Name.text(), "tracks\\TARNEK\\loop-pat.png");
    EXPECT_TRUE(errors.shown.empty());
}

// A game folder as Wine installs it, and the name typed the Windows way: the track and its
// pattern are found, and the editor gets the name exactly as typed.
TEST_F(ValidLocationTest, ANameTypedTheWindowsWayFindsTheTrackAndItsPattern) {
    game.AddFile("Tracks/Tarnek/Loop.trk", "1000 500\n");
    game.AddFile("Tracks/Tarnek/Loop-pat.png", FileContents(GreyPng(1000, 500)));
    for (const char* name : {"Tracks\\Tarnek\\Loop", "tracks\\TARNEK/loop"}) {
        SCOPED_TRACE(name);
        ReplaceText(Form().Edit_Track_Name, name);
        EXPECT_TRUE(Form().State().Track_Exists);
        EXPECT_EQ(Form().Label_Name.text(), QString(name) + "-pat.png");
        EXPECT_EQ(Form().Label_Width.text(), "1000");
        EXPECT_EQ(Form().Image1.geometry(), QRect(8, 60, 320, 160));
        shell.requests.clear();
        Click(Form().Button_Create);
        ASSERT_EQ(shell.requests.size(), 1u);
        EXPECT_EQ(shell.requests.front().parameters,
                  "-x 1000 -y 500 -tx 1000 -ty 500 " + std::string(name) + ".trk");
    }
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(ValidLocationTest, CancellingOpenTrackStillRefreshesThePreview) {
    ASSERT_EQ(Form().Label_Width.text(), "----");
    game.AddFile("Unnamed-pat.png", FileContents(GreyPng(1000, 500)));
    dialogs.files.emplace_back(std::nullopt);
    Click(Form().Button_Open);
    EXPECT_EQ(Form().Label_Width.text(), "1000");
    EXPECT_EQ(Form().Combo_Track_Width.currentText(), "1000");
    EXPECT_EQ(Form().Image1.geometry(), QRect(8, 60, 320, 160));
    EXPECT_EQ(Form().Edit_Track_Name.text(), "Unnamed");
}
