/*
 * Drives the launcher's form through simulated typing and clicks, and checks what it asks of the
 * shell, the dialogs and the error display. Recorders stand in for those three: a test queues the
 * dialog's answer first, clicks, then reads the recorded requests and the form's state. Files are
 * put into a temporary game folder, and since the form looks at the disk only at certain moments,
 * whether a file is added before or after such a moment is part of what several tests check.
 */
#include <filesystem>
#include <memory>
#include <vector>

#include <QDialog>
#include <QTest>

#include "platform/core/Exception.h"
#include "tests/launcher/FormFixture.h"
#include "tests/support/Modal.h"
#include "tests/support/UserInput.h"

using LaunchTest = ValidLocationTest;

// The name loses one ".trk", matched in its exact letter case and wherever it stands, and then
// gets ".trk" appended. So "a.tr.trkk" loses the middle ".trk", which leaves "a.trk" and gives
// "a.trk.trk", while "Loop.TRK" loses nothing and gives "Loop.TRK.trk". The scale is compared as
// text: only "1.0" leaves out -scale, while "1", "1.00" and " 1.0" are passed on as typed.
TEST_F(LaunchTest, EditorCommandLineTable) {
    const struct {
        const char* name;
        bool fullscreen;
        const char* scale;
        const char* parameters;
    } cases[] = {
        {"Unnamed", false, "1.0", "-x 640 -y 480 -tx 640 -ty 400 Unnamed.trk"},
        {"tracks\\Author\\AuthorTag_loop", true, "2.0",
         "-x 640 -y 480 -f 1 -tx 640 -ty 400 -scale 2.0 tracks\\Author\\AuthorTag_loop.trk"},
        {"tracks\\Author\\AuthorTag_loop.trk", true, "2.0",
         "-x 640 -y 480 -f 1 -tx 640 -ty 400 -scale 2.0 tracks\\Author\\AuthorTag_loop.trk"},
        {"Loop", false, "1.00", "-x 640 -y 480 -tx 640 -ty 400 -scale 1.00 Loop.trk"},
        {"Loop", false, " 1.0", "-x 640 -y 480 -tx 640 -ty 400 -scale  1.0 Loop.trk"},
        {"Loop", false, "1", "-x 640 -y 480 -tx 640 -ty 400 -scale 1 Loop.trk"},
        {"Loop.TRK", false, "1.0", "-x 640 -y 480 -tx 640 -ty 400 Loop.TRK.trk"},
        {"a.tr.trkk", false, "1.0", "-x 640 -y 480 -tx 640 -ty 400 a.trk.trk"},
        {"My Track", false, "1.0", "-x 640 -y 480 -tx 640 -ty 400 My Track.trk"},
        {"$(touch pwned); rm -rf x", false, "1.0",
         "-x 640 -y 480 -tx 640 -ty 400 $(touch pwned); rm -rf x.trk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        TForm1& form = Start();
        ReplaceText(form.Edit_Track_Name, QString::fromUtf8(c.name));
        // The click toggles the box, so each case needs a form whose box starts unticked; on a
        // form kept from the case before, the second fullscreen case would switch it off again.
        if (c.fullscreen) Click(form.CheckBox_Fullscreen);
        ReplaceText(form.Combo_Scale, QString::fromUtf8(c.scale));
        // Requests add up in the recorder, so the count of one below holds only for what the
        // Create click itself asks.
        shell.requests.clear();

        Click(form.Button_Create);
        ASSERT_EQ(shell.requests.size(), 1u);
        const RecordingShell::Request& request = shell.requests.front();
        EXPECT_EQ(request.operation, "open");
        EXPECT_EQ(request.file, "editor");
        // The whole line is one string without quoting: blanks and shell characters in a name must
        // arrive unchanged.
        EXPECT_EQ(request.parameters, c.parameters);
        EXPECT_EQ(request.directory, game.Path());
        EXPECT_EQ(request.showCommand, platform::SW_SHOW);
    }
}

TEST_F(LaunchTest, EditorCommandLineTakesTheBoxesAsTheyAre) {
    ReplaceText(Form().Combo_Screen_Width, "800");
    ReplaceText(Form().Combo_Screen_Height, "600");
    ReplaceText(Form().Combo_Track_Width, "1000");
    ReplaceText(Form().Combo_Track_Height, " 500");
    Click(Form().Button_Create);
    ASSERT_EQ(shell.requests.size(), 1u);
    // The leading blank of " 500" is kept, which gives two blanks after -ty. With fullscreen off
    // and the scale untouched, neither -f nor -scale appears.
    EXPECT_EQ(shell.requests.front().parameters, "-x 800 -y 600 -tx 1000 -ty  500 Unnamed.trk");
}

TEST_F(LaunchTest, StartRovalt) {
    Click(Form().Button_Test);
    ASSERT_EQ(shell.requests.size(), 1u);
    const RecordingShell::Request& request = shell.requests.front();
    EXPECT_EQ(request.operation, "open");
    EXPECT_EQ(request.file, "rovalt");
    EXPECT_EQ(request.parameters, "");
    EXPECT_EQ(request.directory, game.Path());
    EXPECT_EQ(request.showCommand, platform::SW_SHOW);
}

// The file opened is the one whose existence enabled the button.
TEST_F(LaunchTest, EditTrackFileOpensTheTrackFile) {
    // The name goes through the same removal and appending of ".trk" as for the editor's command
    // line, so "Loop" and "Loop.trk" open the same file.
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Loop", "Loop.trk"},
        {"Loop.trk", "Loop.trk"},
        {"a.tr.trkk", "a.trk.trk"},
        {"tracks\\Author\\AuthorTag_loop", "tracks\\Author\\AuthorTag_loop.trk"},
    };
    // The files must be there before the names are typed, as typing a name is what runs the check
    // that enables the button.
    game.AddFile("Loop.trk");
    game.AddFile("a.trk.trk");
    game.AddFile("tracks/Author/AuthorTag_loop.trk");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplaceText(Form().Edit_Track_Name, QString::fromUtf8(c.name));
        ASSERT_TRUE(Form().Button_Track_Edit.isEnabled());
        shell.requests.clear();
        Click(Form().Button_Track_Edit);
        ASSERT_EQ(shell.requests.size(), 1u);
        const RecordingShell::Request& request = shell.requests.front();
        EXPECT_EQ(request.operation, "open");
        // The full path is passed here, unlike the editor's command line, where the track is named
        // relative to the directory.
        EXPECT_EQ(request.file, game.Path(c.file));
        EXPECT_EQ(request.parameters, "");
        EXPECT_EQ(request.directory, game.Path());
        EXPECT_EQ(request.showCommand, platform::SW_SHOW);
    }
}

TEST_F(LaunchTest, TrackOpenFlows) {
    game.AddFile("tracks/Author/AuthorTag_loop.trk");
    game.AddFile("Loop.TRK");
    GameFolder link("links");  // a folder of links elsewhere, as on a games disk
    // A symlink can't be created over an existing entry, so the empty folder just made gives up
    // its path to the link.
    std::filesystem::remove(link.Path());
    std::filesystem::create_directory_symlink(game.Path(), link.Path());
    const std::string upper = [&] {
        std::string path = game.Path();
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which bytes outside ASCII can be where char is signed.
        for (char& c : path) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return path;
    }();
    // A choice inside the location becomes a name relative to it, without its ending and in the
    // letter case found on disk; one outside keeps its full path. "Loop.TRK" gives "Loop" and
    // still counts as existing, so the track file is looked up regardless of letter case.
    const struct {
        const char* what;
        std::string chosen;
        std::string name;
        bool exists;
    } cases[] = {
        {"inside the location", game.Path("tracks/Author/AuthorTag_loop.trk"),
         "tracks/Author/AuthorTag_loop", true},
        {"location in other letter case", upper + "/TRACKS/Author/AuthorTag_loop.trk",
         "tracks/Author/AuthorTag_loop", true},
        {"through a symlink", link.Path("tracks/Author/AuthorTag_loop.trk"),
         "tracks/Author/AuthorTag_loop", true},
        {"a new file through a symlink", link.Path("New.trk"), "New", false},
        {"outside the location", "/elsewhere/tracks/Loop.trk", "/elsewhere/tracks/Loop", false},
        {"capital ending", game.Path("Loop.TRK"), "Loop", true},
        {"a new file", game.Path("New"), "New", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.files.emplace_back(c.chosen);
        Click(Form().Button_Open);
        EXPECT_EQ(Form().Edit_Track_Name.text().toStdString(), c.name);
        EXPECT_EQ(Form().State().Track_Exists, c.exists);
        EXPECT_EQ(Form().Button_Create.text(), c.exists ? "Open Track" : "Create Track");
        EXPECT_EQ(Form().Button_Track_Edit.isEnabled(), c.exists);
        // An existing track has its own size, so the size boxes are open only for a new one.
        EXPECT_EQ(Form().Combo_Track_Width.isEnabled(), !c.exists);
    }
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(LaunchTest, TheOpenDialogKeepsItsSettingsAndTheChosenFile) {
    dialogs.files.emplace_back(game.Path("Loop.trk"));
    // An empty answer cancels the second dialog, which is opened only to see which file name it
    // starts with.
    dialogs.files.emplace_back(std::nullopt);
    Click(Form().Button_Open);
    Click(Form().Button_Open);

    ASSERT_EQ(dialogs.openDialogsShown.size(), 2u);
    const platform::OpenDialog& first = dialogs.openDialogsShown[0];
    EXPECT_EQ(first.Title, "Select a Rovalt track");
    EXPECT_EQ(first.Filter, "Rovalt Track File (*.trk)|*.trk");
    EXPECT_EQ(first.InitialDir(), game.Path());
    EXPECT_EQ(first.FileName, "");
    EXPECT_EQ(dialogs.openDialogsShown[1].FileName, game.Path("Loop.trk"));
}

TEST_F(LaunchTest, CancellingTheOpenDialogChangesNothing) {
    // Added after the form last checked its name: if cancelling ran the check again, the caption
    // would turn to "Open Track" and the test would fail.
    game.AddFile("Unnamed.trk");
    dialogs.files.emplace_back(std::nullopt);
    Click(Form().Button_Open);
    EXPECT_EQ(Form().Edit_Track_Name.text(), "Unnamed");
    EXPECT_EQ(Form().Button_Create.text(), "Create Track");
    EXPECT_FALSE(Form().State().Track_Exists);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(LaunchTest, ChoosingALocation) {
    GameFolder other("other");
    other.AddFile("Rovalt.exe");
    game.AddFile("Unnamed.trk");
    ReplaceText(Form().Edit_Track_Name, "Unnamed");
    // A new location runs no name check, so the caption stays as it was in the old one.
    ReplaceText(Form().Edit_Track_Name, "Unnamedx");
    // Typing another name in between makes this a real change of text, so the check runs again and
    // finds the file added above.
    ReplaceText(Form().Edit_Track_Name, "Unnamed");
    ASSERT_EQ(Form().Button_Create.text(), "Open Track");

    // The chooser's answer is a function that writes the folder into its argument and returns true
    // for accepted, false for cancelled.
    dialogs.folders.emplace_back([&](std::string& directory) {
        directory = other.Path() + "/";
        return true;
    });
    Click(Form().Button_Set);

    ASSERT_EQ(dialogs.choosersShown.size(), 1u);
    const ScriptedDialogs::DirectoryRequest& shown = dialogs.choosersShown.front();
    EXPECT_EQ(shown.start, game.Path());
    EXPECT_TRUE(shown.options.AllowCreate);
    EXPECT_TRUE(shown.options.Prompt);
    EXPECT_TRUE(shown.options.PerformCreate);
    EXPECT_EQ(shown.helpContext, 1000);

    // Kept tidy: no trailing delimiter.
    EXPECT_EQ(Form().State().Search_Directory, other.Path());
    EXPECT_EQ(Form().Edit_Location.text().toStdString(), other.Path());
    EXPECT_EQ(Form().OpenDialog_Track.InitialDir(), other.Path());
    EXPECT_TRUE(Form().State().Location_Valid);
    // The new folder holds no Unnamed.trk, so this caption can only be left over from the old
    // location.
    EXPECT_EQ(Form().Button_Create.text(), "Open Track");
    EXPECT_EQ(Remembered(), other.Path());

    // A folder without the game is not remembered.
    dialogs.folders.emplace_back([&](std::string& directory) {
        directory = game.Path("tracks");
        return true;
    });
    Click(Form().Button_Set);
    EXPECT_FALSE(Form().State().Location_Valid);
    EXPECT_EQ(Remembered(), other.Path());
}

// A folder typed untidily in the chooser becomes the folder as it is on disk.
TEST_F(LaunchTest, AChosenLocationIsTidy) {
    GameFolder other("Games/Rovalt");
    other.AddFile("Rovalt.exe");
    const std::string games = (other.Root() / "Games").string();
    // Each spelling must lead to the same folder. In the second, the doubled slash and "." drop
    // out and "rovalt/.." cancels itself, which leaves Games/Rovalt.
    for (const std::string& typed :
         {games + "/ROVALT/", games + "//./rovalt/../Rovalt", games + "\\rovalt"}) {
        SCOPED_TRACE(typed);
        dialogs.folders.emplace_back([&](std::string& directory) {
            directory = typed;
            return true;
        });
        Click(Form().Button_Set);
        EXPECT_EQ(Form().Edit_Location.text().toStdString(), other.Path());
        EXPECT_EQ(Form().State().Search_Directory, other.Path());
        EXPECT_TRUE(Form().State().Location_Valid);
    }
}

TEST_F(FormTest, CancellingTheChooserRechecksTheLocation) {
    TForm1& form = Start();
    ASSERT_FALSE(form.Button_Test.isEnabled());
    // The game appears only after the form has found the location invalid, so the buttons can
    // become enabled only through a new check, which the cancelled chooser must still bring about.
    game.AddFile("Rovalt.exe");
    dialogs.folders.emplace_back([](std::string&) { return false; });

    Click(form.Button_Set);
    EXPECT_TRUE(form.Button_Test.isEnabled());
    EXPECT_TRUE(form.Button_Create.isEnabled());
    EXPECT_EQ(form.Edit_Location.text().toStdString(), game.Path());
    EXPECT_EQ(form.State().Search_Directory, game.Path());
}

TEST_F(LaunchTest, AFolderThatCannotBeCreatedFailsBeforeTheLocationIsSet) {
    // The chooser sets the folder before it fails to create it.
    dialogs.folders.emplace_back([](std::string& directory) -> bool {
        directory = "";
        throw platform::EInOutError("Verzeichnis kann nicht erstellt werden");
    });
    Click(Form().Button_Set);

    // The error display adds a full stop to the exception's text.
    EXPECT_EQ(errors.shown, std::vector<std::string>{"Verzeichnis kann nicht erstellt werden."});
    // What the chooser wrote before throwing stays in Search_Directory, while the edit box, the
    // open dialog and the validity keep their old values because the exception skips the steps
    // that update them.
    EXPECT_EQ(Form().State().Search_Directory, "");
    EXPECT_EQ(Form().Edit_Location.text().toStdString(), game.Path());
    EXPECT_EQ(Form().OpenDialog_Track.InitialDir(), game.Path());
    EXPECT_TRUE(Form().State().Location_Valid);
}

TEST_F(LaunchTest, HelpMakesTheInformationWindowOnceAndShowsItModally) {
    // Plain pointers for comparison only; ownership goes to the form with the returned unique_ptr,
    // so they are good only while the form keeps the window.
    std::vector<QDialog*> made;
    Form().SetAboutBox([&] {
        auto aboutBox = std::make_unique<QDialog>();
        made.push_back(aboutBox.get());
        return aboutBox;
    });
    EXPECT_TRUE(made.empty()) << "made before Help was clicked";

    // The same window each time, so that it keeps its place and its help text's position.
    std::vector<QWidget*> shownModally;
    for (int click = 0; click < 2; ++click) {
        // Must be set before the click, which does not return while the modal window is open; the
        // reject inside closes the window and lets the click finish.
        WhenModalShown([&](QWidget& window) {
            shownModally.push_back(&window);
            made.back()->reject();
        });
        Click(Form().Button_Help);
    }
    ASSERT_EQ(made.size(), 1U);
    EXPECT_EQ(shownModally, (std::vector<QWidget*>{made[0], made[0]}));
    EXPECT_FALSE(made[0]->isVisible());
}
