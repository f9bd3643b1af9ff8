// Files dropped on the main window from a file manager.
#include <QLineEdit>

#include "tests/launcher/FormFixture.h"
#include "tests/support/PngBuilder.h"
#include "tests/support/UserInput.h"

namespace {

// What the window shows and keeps of a chosen track.
QStringList ShownTrack(const TForm1& form) {
    // Every entry becomes a QString, so two windows can be compared with one == on the lists, and
    // a failure prints both in full.
    const auto yesNo = [](bool value) { return QString(value ? "yes" : "no"); };
    return {form.Edit_Track_Name.text(),
            form.Button_Create.text(),
            yesNo(form.State().Track_Exists),
            yesNo(form.Button_Track_Edit.isEnabled()),
            yesNo(form.Combo_Track_Width.isEnabled()),
            form.Label_Name.text(),
            form.Label_Width.text(),
            form.Label_Height.text(),
            form.Combo_Track_Width.currentText(),
            form.Combo_Track_Height.currentText(),
            form.Combo_Screen_Width.currentText(),
            form.Combo_Screen_Height.currentText(),
            QString::fromStdString(form.OpenDialog_Track.FileName)};
}

// The point lies 10 pixels inside the track name box and is converted to the window's coordinates,
// so the drop lands on a text box, where the box itself could otherwise take it.
bool Drop(TForm1& form, const QList<QUrl>& files) {
    return DropFiles(form, form.Edit_Track_Name.mapTo(&form, QPoint(10, 10)), files);
}

class DropTest : public ValidLocationTest {
protected:
    void SetUp() override {
        // The two numbers are the pattern's width and height, so the track and its pattern agree.
        game.AddFile("Tracks/Tarnek/Loop.trk", "1000 500\n");
        game.AddFile("Tracks/Tarnek/Loop-pat.png",
                     pngtest::FileContents(pngtest::GreyPng(1000, 500)));
        game.AddFile("notes.txt");
        // A folder with a track's ending: the ending alone must not make a drop a track.
        game.AddFolder("Folder.trk");
        ValidLocationTest::SetUp();
    }
    // Builds the URL from the path alone, so it also serves for a file that doesn't exist, such as
    // Missing.trk.
    QUrl File(const std::string& relative) const {
        return QUrl::fromLocalFile(QString::fromStdString(game.Path(relative)));
    }
};

}  // namespace

TEST_F(DropTest, ATrackFileOrItsPatternGivesWhatTheOpenFileDialogGives) {
    dialogs.files.emplace_back(game.Path("Tracks/Tarnek/Loop.trk"));
    Click(Form().Button_Open);
    const QStringList picked = ShownTrack(Form());
    // Without this, a dialog that picked nothing would leave an untouched window as the model for
    // the drops.
    ASSERT_EQ(picked.front(), "Tracks/Tarnek/Loop");

    for (const char* dropped : {"Tracks/Tarnek/Loop.trk", "Tracks/Tarnek/Loop-pat.png"}) {
        SCOPED_TRACE(dropped);
        TForm1& form = Start();
        EXPECT_TRUE(Drop(form, {File(dropped)}));
        // The list includes the open dialog's FileName, so a drop must leave that as a pick does,
        // and Loop-pat.png must lead to the track's name, not its own.
        EXPECT_EQ(ShownTrack(form), picked);
    }
    EXPECT_TRUE(errors.shown.empty());
    // The one dialog is that of the click above.
    EXPECT_EQ(dialogs.openDialogsShown.size(), 1u);
}

// A file manager shows names as they are on disk, whatever their letter case.
TEST_F(DropTest, AnEndingInCapitalsIsAnEndingToo) {
    game.AddFile("Tracks/Tarnek/LOOP2.TRK");
    game.AddFile("Tracks/Tarnek/LOOP2-PAT.PNG", pngtest::FileContents(pngtest::GreyPng(800, 600)));
    for (const char* dropped : {"Tracks/Tarnek/LOOP2.TRK", "Tracks/Tarnek/LOOP2-PAT.PNG"}) {
        SCOPED_TRACE(dropped);
        TForm1& form = Start();
        EXPECT_TRUE(Drop(form, {File(dropped)}));
        EXPECT_EQ(form.Edit_Track_Name.text(), "Tracks/Tarnek/LOOP2");
        EXPECT_EQ(form.Button_Create.text(), "Open Track");
        // The 800 comes from the pattern, so LOOP2-PAT.PNG must be found from the track file as
        // well.
        EXPECT_EQ(form.Label_Width.text(), "800");
    }
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(DropTest, OtherDropsAreIgnored) {
    const QStringList before = ShownTrack(Form());
    // Each of the two files dropped together would be taken alone; as a pair they are refused.
    const QList<QUrl> drops[] = {
        {File("notes.txt")},
        {File("Tracks")},
        {File("Folder.trk")},
        {File("Tracks/Tarnek/Missing.trk")},
        {File("Tracks/Tarnek/Loop.trk"), File("Tracks/Tarnek/Loop-pat.png")},
        {QUrl("https://example.org/Loop.trk")},
        {},
    };
    for (const QList<QUrl>& files : drops) {
        EXPECT_FALSE(Drop(Form(), files)) << files.size();
        EXPECT_EQ(ShownTrack(Form()), before);
    }
}

// A file dropped on a text box is the window's too, not text for the box.
TEST_F(DropTest, TheTextBoxesLeaveDropsToTheWindow) {
    EXPECT_TRUE(Form().acceptDrops());
    const QList<QLineEdit*> boxes = Form().findChildren<QLineEdit*>();
    EXPECT_EQ(boxes.size(), 8);  // three edit boxes and the five combo boxes' own
    // A QLineEdit accepts drops by default. With that off, Qt offers the drop to the nearest
    // parent that accepts it.
    for (const QLineEdit* box : boxes) EXPECT_FALSE(box->acceptDrops());
}
