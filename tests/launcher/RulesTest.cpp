/*
 * Checks how the main window turns its texts into the flags Location_Valid, Sizes_Valid,
 * Name_Given and Track_Exists, and how these decide which buttons and boxes are enabled. Tests
 * type as a user through ReplaceText, or set text as the program does, then compare State(), the
 * widgets and the error texts collected in errors. The size and name tests begin with a valid
 * location, so that the Create button shows the effect of the edit alone. Tests that need other
 * folder contents add the files first and then call Start() themselves.
 */
#include <fstream>

#include <QTest>

#include "tests/launcher/FormFixture.h"
#include "tests/support/UserInput.h"

namespace {

std::vector<QComboBox*> SizeBoxes(TForm1& form) {
    return {&form.Combo_Screen_Width, &form.Combo_Screen_Height, &form.Combo_Track_Width,
            &form.Combo_Track_Height};
}

}  // namespace

using SizeCheckTest = ValidLocationTest;

// Each input typed into each size box; the other three hold their defaults.
TEST_F(SizeCheckTest, SizeTable) {
    // The limits 200 and 2000 are themselves valid. Where an error is listed, sizesValid is not a
    // verdict on the text but the value the flag had before, since a failed conversion leaves it
    // alone.
    const struct {
        const char* text;
        bool sizesValid;
        const char* error;  // none when the text converts
    } cases[] = {
        {"200", true, nullptr},
        {"2000", true, nullptr},
        {"199", false, nullptr},
        {"2001", false, nullptr},
        {" 640", true, nullptr},
        {"$10", false, nullptr},         // 16
        {"0x7FFFFFFF", false, nullptr},  // the largest whole number
        {"-640", false, nullptr},
        {"640 ", true, "'640 ' ist kein gültiger Integerwert."},
        {"", true, "'' ist kein gültiger Integerwert."},
        {"abc", true, "'abc' ist kein gültiger Integerwert."},
        {"2147483648", true, "'2147483648' ist kein gültiger Integerwert."},
    };
    for (QComboBox* box : SizeBoxes(Form())) {
        const QString original = box->currentText();
        for (const auto& c : cases) {
            SCOPED_TRACE(box->toolTip().toStdString() + " <- '" + c.text + "'");
            // Restoring the box at the end of the previous turn runs the check as well, so the
            // list is emptied just before the edit under test.
            errors.shown.clear();
            ReplaceText(*box, QString::fromUtf8(c.text));
            EXPECT_EQ(box->currentText(), QString::fromUtf8(c.text));
            EXPECT_EQ(Form().State().Sizes_Valid, c.sizesValid);
            // A failed conversion leaves the Create button as it was: enabled.
            EXPECT_EQ(Form().Button_Create.isEnabled(), c.sizesValid);
            if (c.error)
                EXPECT_EQ(errors.shown, std::vector<std::string>{c.error});
            else
                EXPECT_TRUE(errors.shown.empty());
            // Makes the flag true again for the next case. Without it, "-640" would leave the flag
            // false and "640 ", which fails to convert, would keep it false where true is
            // expected.
            ReplaceText(*box, original);
        }
    }
}

// The boxes are read in turn, and the first that does not convert stops the check. With "abc" in
// the screen width, the 100 in the track height is not reached; once the width is 640, it is
// reached and found below 200.
TEST_F(SizeCheckTest, AFailingBoxEndsTheCheckThere) {
    // Out of range, but set by the program: no check ran.
    Form().Combo_Track_Height.setEditText("100");
    ASSERT_TRUE(Form().State().Sizes_Valid);

    ReplaceText(Form().Combo_Screen_Width, "abc");
    EXPECT_TRUE(Form().State().Sizes_Valid) << "the track height was not examined";
    EXPECT_TRUE(Form().Button_Create.isEnabled());

    ReplaceText(Form().Combo_Screen_Width, "640");
    EXPECT_FALSE(Form().State().Sizes_Valid) << "now it was";
}

// Here the out-of-range box comes before the failing one: 100 in the screen height has made the
// flag false, and the empty track width must not turn it back to true.
TEST_F(SizeCheckTest, AFailureKeepsWhatEarlierBoxesFound) {
    ReplaceText(Form().Combo_Screen_Height, "100");
    ASSERT_FALSE(Form().Button_Create.isEnabled());

    errors.shown.clear();
    ReplaceText(Form().Combo_Track_Width, "");
    EXPECT_EQ(errors.shown, std::vector<std::string>{"'' ist kein gültiger Integerwert."});
    EXPECT_FALSE(Form().State().Sizes_Valid);
    EXPECT_FALSE(Form().Button_Create.isEnabled());
}

// An existing track disables its size boxes, yet their texts still count: 150 lies below 200, so
// the next typed edit, a valid 800 in another box, makes the sizes invalid.
TEST_F(SizeCheckTest, DisabledTrackBoxesAreExaminedToo) {
    game.AddFile("Loop.trk");
    ReplaceText(Form().Edit_Track_Name, "Loop");
    ASSERT_FALSE(Form().Combo_Track_Width.isEnabled());
    Form().Combo_Track_Width.setEditText("150");  // as the preview writes an image's width

    EXPECT_TRUE(Form().Button_Create.isEnabled()) << "sizes written by the program run nothing";
    ReplaceText(Form().Combo_Screen_Width, "800");
    EXPECT_FALSE(Form().State().Sizes_Valid);
    EXPECT_FALSE(Form().Button_Create.isEnabled());
}

TEST_F(SizeCheckTest, PickingFromTheListRunsTheCheck) {
    ReplaceText(Form().Combo_Screen_Width, "199");
    ASSERT_FALSE(Form().State().Sizes_Valid);

    PickItem(Form().Combo_Screen_Width, 0);
    EXPECT_EQ(Form().Combo_Screen_Width.currentText(), "200");
    EXPECT_TRUE(Form().State().Sizes_Valid);
    EXPECT_TRUE(Form().Button_Create.isEnabled());
}

TEST_F(SizeCheckTest, TextSetByTheProgramRunsNoCheck) {
    for (QComboBox* box : SizeBoxes(Form())) {
        // Each way of setting a text is tried with a value that a check would betray where
        // possible: "abc" would bring up an error box, and 5 would clear Sizes_Valid.
        box->setEditText("abc");
        box->setCurrentIndex(0);
        box->setCurrentText("5");
    }
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_TRUE(Form().State().Sizes_Valid);
    EXPECT_TRUE(Form().Button_Create.isEnabled());
}

TEST_F(SizeCheckTest, ScaleAndFullscreenRunNoCheck) {
    ReplaceText(Form().Combo_Scale, "abc");
    QTest::mouseClick(&Form().CheckBox_Fullscreen, Qt::LeftButton);
    // Proves that the click reached the box; otherwise the expectations below would hold without
    // testing anything.
    EXPECT_TRUE(Form().CheckBox_Fullscreen.isChecked());
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_TRUE(Form().Button_Create.isEnabled());
}

using NameCheckTest = ValidLocationTest;

// The ending is removed wherever it occurs, in one pass and with case respected, and then appended
// once. So "Track.TRK" keeps its ending and becomes "Track.TRK.trk", while "a.tr.trkk" loses its
// inner ".trk", closes up to "a.trk" and becomes "a.trk.trk".
TEST_F(NameCheckTest, TrackFileTable) {
    const struct {
        const char* name;
        const char* trackFile;     // inside the game folder
        const char* fileToCreate;  // or, ending in "/", a folder; none for nothing
        bool exists;
    } cases[] = {
        {"Loop", "Loop.trk", "Loop.trk", true},
        {"Loop.trk", "Loop.trk", "Loop.trk", true},
        {"Track.TRK", "Track.TRK.trk", "Track.TRK.trk", true},
        {"Track.TRK", "Track.TRK.trk", "Track.TRK", false},
        {"a.tr.trkk", "a.trk.trk", "a.trk.trk", true},
        {"tracks/Author/AuthorTag_loop", "tracks/Author/AuthorTag_loop.trk",
         "tracks/Author/AuthorTag_loop.trk", true},
        {"tracks\\Author\\AuthorTag_loop", "tracks\\Author\\AuthorTag_loop.trk",
         "tracks/Author/AuthorTag_loop.trk", true},
        {"Folder", "Folder.trk", "Folder.trk/", false},
        {"", ".trk", ".trk", true},
        {"  ", "  .trk", nullptr, false},
        {"Missing", "Missing.trk", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + "'");
        // The expected path starts with this folder, not with the fixture's game, so it must be
        // made and filled before the window starts.
        GameFolder folder;
        folder.AddFile("Rovalt.exe");
        if (c.fileToCreate) {
            const std::string file = c.fileToCreate;
            if (file.back() == '/')
                folder.AddFolder(file);
            else
                folder.AddFile(file);
        }
        // Replaces the window from SetUp or from the previous turn, so references to the earlier
        // one are dead from here on.
        TForm1& form = Start();
        ReplaceText(form.Edit_Track_Name, "Unnamed ");  // a change, whatever the case's name
        ReplaceText(form.Edit_Track_Name, QString::fromUtf8(c.name));

        EXPECT_EQ(form.TrackFilePath(), folder.Path() + "/" + c.trackFile);
        EXPECT_EQ(form.State().Track_Exists, c.exists);
        EXPECT_EQ(form.Button_Create.text(), c.exists ? "Open Track" : "Create Track");
        EXPECT_EQ(form.Button_Track_Edit.isEnabled(), c.exists);
        // The list type is spelled out because boxes and labels have different pointer types, from
        // which no common one is deduced.
        for (const QWidget* trackSize : std::initializer_list<const QWidget*>{
                 &form.Combo_Track_Width, &form.Combo_Track_Height, &form.StaticText_Track_Width,
                 &form.StaticText_Track_Height})
            EXPECT_EQ(trackSize->isEnabled(), !c.exists);
        // Only an empty text counts as no name: two blanks enable Create, while "" leaves it
        // disabled even though the file ".trk" exists.
        const bool given = *c.name != '\0';
        EXPECT_EQ(form.State().Name_Given, given);
        EXPECT_EQ(form.Button_Create.isEnabled(), given);
        EXPECT_TRUE(errors.shown.empty());
    }
}

// The ending is removed from the joined path, not just from the name: "x.trk/game/name" becomes
// "x/game/name.trk", so the track is created there, outside the game folder.
TEST_F(NameCheckTest, ALocationContainingTheEndingLosesIt) {
    GameFolder folder("x.trk/game");
    folder.AddFile("Rovalt.exe");
    std::filesystem::create_directories(folder.Root() / "x" / "game");
    std::ofstream(folder.Root() / "x" / "game" / "name.trk") << "640 400\n";
    TForm1& form = Start();

    ReplaceText(form.Edit_Track_Name, "name");
    EXPECT_EQ(form.TrackFilePath(), (folder.Root() / "x" / "game" / "name.trk").string());
    EXPECT_TRUE(form.State().Track_Exists);
}

TEST_F(NameCheckTest, RunsOnEveryChangeAndOnlyOnAChange) {
    game.AddFile("Loop.trk");
    QTest::keyClicks(&Form().Edit_Track_Name, "x");  // "Unnamedx"
    EXPECT_EQ(Form().Button_Create.text(), "Create Track");

    // Set by the program: the check runs all the same.
    Form().Edit_Track_Name.setText("Loop");
    EXPECT_TRUE(Form().State().Track_Exists);

    // The same text again is no change: a file that vanished meanwhile goes unnoticed.
    std::filesystem::remove(game.Path("Loop.trk"));
    // The fixture's watcher reports only what a test fires, so nothing but a change of this text
    // could notice the removal. Backspace then gives "Loo", and the check looks at the disk again.
    Form().Edit_Track_Name.setText("Loop");
    EXPECT_TRUE(Form().State().Track_Exists);
    QTest::keyClick(&Form().Edit_Track_Name, Qt::Key_Backspace);
    EXPECT_FALSE(Form().State().Track_Exists);
}

TEST_F(FormTest, CreateRuleOverTheThreeFlags) {
    for (const bool location : {false, true})
        for (const bool sizes : {false, true})
            for (const bool name : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "location " << location << ", sizes " << sizes
                                                  << ", name " << name);
                GameFolder folder;
                if (location) folder.AddFile("Rovalt.exe");
                folder.AddFile("Unnamed.trk");  // the track's existence plays no part
                TForm1& form = Start();
                ReplaceText(form.Combo_Screen_Height, sizes ? "480" : "2001");
                // "Unnamed" is already the text at start-up, so in the true case the flag comes
                // from the window's first check.
                ReplaceText(form.Edit_Track_Name, name ? "Unnamed" : "");
                EXPECT_EQ(form.State().Location_Valid, location);
                EXPECT_EQ(form.State().Sizes_Valid, sizes);
                EXPECT_EQ(form.State().Name_Given, name);
                EXPECT_EQ(form.Button_Create.isEnabled(), location && sizes && name);
            }
}

// The empty width raises an error but leaves Sizes_Valid true, so the invalid location alone holds
// Create back. Once the game is there and the location is checked again, the three flags are true
// and Create is enabled despite the empty box.
TEST_F(FormTest, ALaterCheckEnablesCreateWhileASizeBoxIsEmpty) {
    TForm1& form = Start();
    ReplaceText(form.Combo_Screen_Width, "");
    ASSERT_EQ(errors.shown.size(), 1u);
    game.AddFile("Rovalt.exe");
    // Queued before the click, because the click opens the dialog that takes this answer.
    dialogs.folders.push_back(
        [](std::string&) { return false; });  // Cancel re-runs the location check

    QTest::mouseClick(&form.Button_Set, Qt::LeftButton);
    EXPECT_TRUE(form.Button_Create.isEnabled());
    EXPECT_EQ(form.Combo_Screen_Width.currentText(), "");
}
