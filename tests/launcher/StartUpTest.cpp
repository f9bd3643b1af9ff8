/*
 * Checks the state of the main window right after it starts, then a few reactions to resizing, the
 * Tab key, tool tip events and a new look at the location. What lies in the game folder when
 * Start() runs decides most of that state, so tests that need the game or a track add the files
 * before the call. The screen reader test is the exception: it starts without the game, adds it
 * and calls Set_Location on the open window. The helpers reduce a control to values a test can
 * compare: its caption, its palette colour, or whether its drawn image holds red.
 */
#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "platform/gui/FontColour.h"
#include "tests/launcher/FormFixture.h"

namespace {

// A group box keeps its caption in "title" and a combo box in its current text, so both are
// handled before the general case. Labels, buttons, check boxes and line edits have a "text"
// property. A control without one yields an empty string.
QString Caption(const QWidget& control) {
    if (auto* group = qobject_cast<const QGroupBox*>(&control)) return group->title();
    if (auto* combo = qobject_cast<const QComboBox*>(&control)) return combo->currentText();
    return control.property("text").toString();
}

// Reads the colour set in the palette, not the drawn pixels; HasRed covers those. Naming the
// Active group keeps the answer the same whether or not the window is active.
QColor CaptionColour(const QWidget& control) {
    return control.palette().color(QPalette::Active, QPalette::WindowText);
}

// Red text, smoothed at its edges.
bool HasRed(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // One pixel of nearly full red is enough. Pure red (255, 0, 0) passes, while an edge
            // pixel blended half with a grey of 192 is about (224, 96, 96) and does not count, so
            // the text must have at least one solid pixel.
            if (colour.red() > 200 && colour.green() < 80 && colour.blue() < 80) return true;
        }
    // An image without pixels ends here too and counts as not red.
    return false;
}

}  // namespace

using StartUpTest = FormTest;

// A valid location shows in several places at once: the location box, the form's state, the folder
// where the track dialog opens, the two buttons that need the game, and the remembered location.
TEST_F(StartUpTest, WithTheGameTheLocationIsValid) {
    game.AddFile("Rovalt.exe");
    TForm1& form = Start();

    EXPECT_EQ(form.Edit_Location.text().toStdString(), game.Path());
    EXPECT_EQ(form.State().Search_Directory, game.Path());
    EXPECT_EQ(form.OpenDialog_Track.InitialDir(), game.Path());
    EXPECT_TRUE(form.State().Location_Valid);
    EXPECT_TRUE(form.Button_Test.isEnabled());
    EXPECT_TRUE(form.Button_Create.isEnabled());
    EXPECT_EQ(CaptionColour(form.Group_Location), platform::WindowTextColour());
    // The Search button is red with a valid location as well as an invalid one; only the group
    // caption changes its colour with the validity.
    EXPECT_EQ(CaptionColour(form.Button_Set), platform::clRed);
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_EQ(Remembered(), game.Path());
}

// Wine installs the game with Windows letter case.
TEST_F(StartUpTest, TheGameInAnyLetterCase) {
    game.AddFile("ROVALT.EXE");
    EXPECT_TRUE(Start().State().Location_Valid);
}

TEST_F(StartUpTest, WithoutTheGameTheLocationIsInvalid) {
    TForm1& form = Start();

    EXPECT_FALSE(form.State().Location_Valid);
    EXPECT_FALSE(form.Button_Test.isEnabled());
    EXPECT_FALSE(form.Button_Create.isEnabled());
    EXPECT_EQ(CaptionColour(form.Group_Location), platform::clRed);
    EXPECT_EQ(CaptionColour(form.Button_Set), platform::clRed);
    // An invalid location must not be remembered: the file that would hold it is not even created.
    EXPECT_FALSE(std::filesystem::exists(RememberedFile()));
}

// The name alone is not enough: a check that only asked whether the path exists would accept this
// folder.
TEST_F(StartUpTest, AFolderNamedLikeTheGameDoesNotCount) {
    game.AddFolder("Rovalt.exe");
    EXPECT_FALSE(Start().State().Location_Valid);
}

// The name box starts with "Unnamed", so this track is the very one a name check would find. Had
// the check run, Track_Exists would be set and the button would read "Open Track".
TEST_F(StartUpTest, TheNameCheckDoesNotRunAtStartUp) {
    game.AddFile("Rovalt.exe");
    game.AddFile("Unnamed.trk", "640 400\n");
    TForm1& form = Start();

    EXPECT_EQ(form.Button_Create.text(), "Create Track");
    EXPECT_FALSE(form.State().Track_Exists);
    EXPECT_TRUE(form.Combo_Track_Width.isEnabled());
    EXPECT_TRUE(form.Combo_Track_Height.isEnabled());
    EXPECT_FALSE(form.Button_Track_Edit.isEnabled());
    // The default name and sizes count as given and valid from the start, though no check has
    // looked for the track.
    EXPECT_TRUE(form.State().Name_Given);
    EXPECT_TRUE(form.State().Sizes_Valid);
}

// Only the group's own caption turns red: the location box and the Search button keep the
// colours of their own fonts.
TEST_F(StartUpTest, TheLocationColourReachesOnlyTheGroupCaption) {
    for (const bool valid : {false, true}) {
        SCOPED_TRACE(valid ? "valid location" : "invalid location");
        // Each pass has a folder of its own, filled before Start(), so the first pass sees no game
        // and the second one does.
        GameFolder folder;
        if (valid) folder.AddFile("Rovalt.exe");
        TForm1& form = Start();
        const QImage group = form.Group_Location.grab().toImage();
        // Grabbing the group draws its children too, and the Search button in it is always red.
        // The button starts at y = 24, so a strip 16 pixels high holds the caption and leaves the
        // button out.
        EXPECT_EQ(HasRed(group.copy(0, 0, 200, 16)), !valid) << "group caption";
        EXPECT_FALSE(HasRed(form.Edit_Location.grab().toImage())) << "location box";
        EXPECT_TRUE(HasRed(form.Button_Set.grab().toImage())) << "Search button";
    }
}

TEST_F(StartUpTest, WindowSettings) {
    TForm1& form = Start();
    EXPECT_EQ(form.windowTitle(), "Rovalt Editor Starter (by Tarnek)");
    EXPECT_EQ(form.pos(), QPoint(192, 107));
    EXPECT_EQ(form.size(), QSize(712, 345));
    // family() gives the name that was asked for, not the font the system puts in its place, so
    // this holds on machines without that font.
    EXPECT_EQ(form.font().family(), "MS Sans Serif");
    // Qt returns -1 here for a font sized in points, so this also shows that the size is set in
    // pixels and does not vary with the screen's resolution.
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(QApplication::style()->name(), "windows");
    EXPECT_EQ(form.Edit_File_Tag.text(), ".trk");
    EXPECT_FALSE(form.CheckBox_Fullscreen.isChecked());
    EXPECT_EQ(form.Label_Name.text(), "----");
    EXPECT_TRUE(form.Label_Name.wordWrap());
    EXPECT_FALSE(form.Image1.Stretch());
    EXPECT_TRUE(form.Image1.HasPicture());  // the start-up refresh drew the placeholder
    EXPECT_EQ(form.OpenDialog_Track.Title, "Select a Rovalt track");
    EXPECT_EQ(form.OpenDialog_Track.Filter, "Rovalt Track File (*.trk)|*.trk");
    EXPECT_EQ(form.Button_Track_Edit.layoutDirection(), Qt::LeftToRight);
}

// The controls have fixed places and no layout moves them. At 300 x 200 the button group at y =
// 272 lies wholly below the visible area and still keeps its geometry; at 1000 x 700 nothing
// stretches to fill the room.
TEST_F(StartUpTest, ResizingMovesNoControl) {
    TForm1& form = Start();
    form.resize(300, 200);
    EXPECT_EQ(form.GroupBox_Buttons.geometry(), QRect(16, 272, 681, 57));
    form.resize(1000, 700);
    EXPECT_EQ(form.Button_Test.geometry(), QRect(344, 24, 329, 21));
}

// Values out of range are moved to the nearest limit, not refused: width 400 becomes 320, height 3
// becomes 10 and height 250 becomes 200. The lower limit of 10 is for the height only, as a width
// of 0 stays 0.
TEST_F(StartUpTest, ImageAreaKeepsItsLimits) {
    platform::ImageView& image = Start().Image1;
    image.SetWidth(400);
    image.SetHeight(3);
    EXPECT_EQ(image.size(), QSize(320, 10));
    image.SetHeight(250);
    EXPECT_EQ(image.Height(), 200);
    image.SetWidth(0);
    EXPECT_EQ(image.Width(), 0);
}

TEST_F(StartUpTest, ControlsSitAtTheirPlaces) {
    // Without the game, Button_Create and Button_Test would be disabled, which would break both
    // the table and the Tab order below.
    game.AddFile("Rovalt.exe");
    TForm1& f = Start();
    // clang-format off
    const struct {
        const char* name = nullptr;
        const QWidget& control;
        // The geometry is relative to this parent, so the two belong together: Button_Test at x =
        // 344 in a group at x = 16 sits at x = 360 in the window.
        const QWidget& parent;
        // Null where there is no fixed caption to compare: the location box holds the path of the
        // test's folder, and the image has no text.
        const char* caption = nullptr;
        QRect geometry;
        bool enabled = false;
    } controls[] = {
        {"Group_Track_Properties", f.Group_Track_Properties, f, "Track Properties", {16, 16, 337, 89}, true},
        {"Group_Editor", f.Group_Editor, f, "Editor Properties", {16, 112, 337, 89}, true},
        {"Group_Location", f.Group_Location, f, "Rovalt Location", {16, 208, 337, 57}, true},
        {"GroupBox_Preview", f.GroupBox_Preview, f, "Track Preview", {360, 16, 337, 249}, true},
        {"GroupBox_Buttons", f.GroupBox_Buttons, f, "Control Options", {16, 272, 681, 57}, true},
        {"Button_Open", f.Button_Open, f.Group_Track_Properties, "Open Track", {8, 24, 73, 21}, true},
        {"StaticText_Track_Name", f.StaticText_Track_Name, f.Group_Track_Properties, "Name:", {88, 24, 35, 17}, true},
        {"Edit_Track_Name", f.Edit_Track_Name, f.Group_Track_Properties, "Unnamed", {128, 24, 161, 21}, true},
        {"Edit_File_Tag", f.Edit_File_Tag, f.Group_Track_Properties, ".trk", {288, 24, 25, 21}, false},
        {"Button_Track_Edit", f.Button_Track_Edit, f.Group_Track_Properties, "Edit Track File", {8, 56, 113, 21}, false},
        {"StaticText_Track_Width", f.StaticText_Track_Width, f.Group_Track_Properties, "Width:", {128, 56, 35, 17}, true},
        {"Combo_Track_Width", f.Combo_Track_Width, f.Group_Track_Properties, "640", {168, 56, 57, 21}, true},
        {"StaticText_Track_Height", f.StaticText_Track_Height, f.Group_Track_Properties, "Height:", {232, 56, 38, 17}, true},
        {"Combo_Track_Height", f.Combo_Track_Height, f.Group_Track_Properties, "400", {272, 56, 57, 21}, true},
        {"CheckBox_Fullscreen", f.CheckBox_Fullscreen, f.Group_Editor, "Fullscreen", {8, 24, 73, 17}, true},
        {"StaticText_Screen_Width", f.StaticText_Screen_Width, f.Group_Editor, "Width:", {128, 24, 35, 17}, true},
        {"Combo_Screen_Width", f.Combo_Screen_Width, f.Group_Editor, "640", {168, 24, 57, 21}, true},
        {"StaticText_Screen_Height", f.StaticText_Screen_Height, f.Group_Editor, "Height:", {232, 24, 38, 17}, true},
        {"Combo_Screen_Height", f.Combo_Screen_Height, f.Group_Editor, "480", {272, 24, 57, 21}, true},
        {"StaticText_Editor_Scale", f.StaticText_Editor_Scale, f.Group_Editor, "Scale:", {128, 56, 34, 17}, true},
        {"Combo_Scale", f.Combo_Scale, f.Group_Editor, "1.0", {168, 56, 57, 21}, true},
        {"Edit_Location", f.Edit_Location, f.Group_Location, nullptr, {8, 24, 273, 21}, false},
        {"Button_Set", f.Button_Set, f.Group_Location, "Search", {288, 24, 41, 21}, true},
        {"StaticText_Name", f.StaticText_Name, f.GroupBox_Preview, "Image:", {8, 24, 36, 13}, true},
        {"Label_Name", f.Label_Name, f.GroupBox_Preview, "----", {48, 24, 121, 13}, true},
        {"StaticText_Width", f.StaticText_Width, f.GroupBox_Preview, "Width:", {176, 24, 35, 13}, true},
        // These two size themselves to their text.
        {"Label_Width", f.Label_Width, f.GroupBox_Preview, "----", {216, 24, f.Label_Width.sizeHint().width(), 13}, true},
        {"StaticText_Height", f.StaticText_Height, f.GroupBox_Preview, "Height:", {256, 24, 38, 13}, true},
        {"Label_Height", f.Label_Height, f.GroupBox_Preview, "----", {296, 24, f.Label_Height.sizeHint().width(), 13}, true},
        {"Image1", f.Image1, f.GroupBox_Preview, nullptr, {8, 40, 320, 200}, true},
        {"Button_Help", f.Button_Help, f.GroupBox_Buttons, "Help", {8, 24, 57, 21}, true},
        {"Button_Create", f.Button_Create, f.GroupBox_Buttons, "Create Track", {72, 24, 153, 21}, true},
        {"Button_Exit", f.Button_Exit, f.GroupBox_Buttons, "Exit", {232, 24, 105, 21}, true},
        {"Button_Test", f.Button_Test, f.GroupBox_Buttons, "Start Rovalt", {344, 24, 329, 21}, true},
    };
    // clang-format on
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control.parentWidget(), &c.parent);
        EXPECT_EQ(c.control.geometry(), c.geometry);
        if (c.caption) {
            EXPECT_EQ(Caption(c.control), c.caption);
        }
        EXPECT_EQ(c.control.isEnabled(), c.enabled);
        EXPECT_EQ(c.control.font().pixelSize(), 11);
    }

    // The Tab key visits the enabled controls that take the focus, group by group.
    const QWidget* const expected[] = {
        &f.Combo_Screen_Width, &f.Combo_Screen_Height, &f.CheckBox_Fullscreen, &f.Combo_Scale,
        &f.Edit_Track_Name,    &f.Combo_Track_Width,   &f.Combo_Track_Height,  &f.Button_Open,
        &f.Button_Set,         &f.Button_Help,         &f.Button_Create,       &f.Button_Exit,
        &f.Button_Test,        &f.Combo_Screen_Width};
    // Qt reports a focus widget only in an active window, so the form is shown and activated
    // before the focus is set to the starting point.
    f.show();
    QApplication::setActiveWindow(&f);
    f.Combo_Screen_Width.setFocus();
    // Each pass checks the focus and then presses Tab, so an entry is verified by the pass after
    // the key press. The first control is listed again at the end to prove that the order wraps
    // around.
    for (const QWidget* control : expected) {
        // Stops at the first wrong control, since each later step starts from the one before and
        // would fail as well.
        ASSERT_EQ(QApplication::focusWidget(), control) << Caption(*control).toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

TEST_F(StartUpTest, SizeAndScaleLists) {
    TForm1& form = Start();
    // The order counts and so do duplicates: "1700" is in the list twice, and removing one of them
    // would fail the comparison for all four boxes.
    const QStringList sizes = {"200",  "240",  "300",  "320",  "340",  "400",  "480",  "500",
                               "560",  "600",  "640",  "680",  "700",  "720",  "800",  "880",
                               "900",  "960",  "1000", "1020", "1040", "1100", "1120", "1280",
                               "1300", "1360", "1400", "1440", "1500", "1520", "1600", "1680",
                               "1700", "1700", "1760", "1800", "1840", "1900", "1920", "2000"};
    for (const QComboBox* combo : {&form.Combo_Screen_Width, &form.Combo_Screen_Height,
                                   &form.Combo_Track_Width, &form.Combo_Track_Height}) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        EXPECT_EQ(items, sizes);
        EXPECT_EQ(combo->maxVisibleItems(), 8);
    }

    QStringList scales;
    for (int i = 0; i < form.Combo_Scale.count(); ++i) scales << form.Combo_Scale.itemText(i);
    // Steps of 0.1 from 0.2 to 5.0 make 49 entries, and the values ending in .25 and .75, from
    // 0.25 to 4.75, add 10 more.
    ASSERT_EQ(scales.size(), 59);
    EXPECT_EQ(scales.mid(0, 12), QStringList({"0.2", "0.25", "0.3", "0.4", "0.5", "0.6", "0.7",
                                              "0.75", "0.8", "0.9", "1.0", "1.1"}));
    EXPECT_EQ(scales.mid(54), QStringList({"4.7", "4.75", "4.8", "4.9", "5.0"}));
    // Tenths are written with one decimal and only the quarter values with two, so 2.5 appears
    // once and never also as "2.50".
    EXPECT_EQ(scales.count("2.0"), 1);
    EXPECT_EQ(scales.count("2.25"), 1);
    EXPECT_EQ(scales.count("2.5"), 1);
    EXPECT_EQ(scales.count("2.50"), 0);
}

// The hints stay set as tool tips because Qt's accessibility falls back on them for a control's
// description, yet the user must not see them pop up.
TEST_F(StartUpTest, HintsAreStoredButNotShown) {
    TForm1& form = Start();
    EXPECT_EQ(form.toolTip(), "Rovalt Editor Starter by Tarnek");
    EXPECT_EQ(form.Button_Create.toolTip(), "Creates / Opens the choosed track");
    EXPECT_EQ(form.StaticText_Editor_Scale.toolTip(),
              "Track Scale Factor (don't infect the actual track sizes");
    EXPECT_EQ(form.Label_Width.toolTip(), "Track Width");

    form.show();
    // The line edit inside an editable combo box receives the mouse's events itself, so it needs
    // its own check besides the form and a button.
    for (QWidget* control :
         std::initializer_list<QWidget*>{&form, &form.Button_Create, form.Combo_Scale.lineEdit()}) {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
        // sendEvent delivers the event before it returns, so a tool tip shown in response would
        // already be visible at the check.
        QApplication::sendEvent(control, &help);
        EXPECT_FALSE(QToolTip::isVisible());
    }
}

// What a screen reader says of the controls: each field by the label tied to it, each control's
// hint as its description, and the location's state in words as well as in colour.
TEST_F(StartUpTest, ScreenReadersReadLabelsHintsAndTheLocationsState) {
    TForm1& form = Start();
    const auto accessible = [](QWidget& control) {
        return QAccessible::queryAccessibleInterface(&control);
    };
    // The labels that name the control, as screen readers ask for them: its own, then its group.
    const auto labels = [&](QWidget& control) {
        // Joins the names in the order Qt reports them. The track name box gives "Name:,Track
        // Properties"; a button without a label of its own gives just its group, "Control
        // Options".
        QStringList texts;
        for (const auto& [label, relation] : accessible(control)->relations(QAccessible::Label))
            texts << label->text(QAccessible::Name);
        return texts.join(',');
    };
    const struct {
        QWidget& control;
        const char* label;
        const char* description;
    } cases[] = {
        {form.Edit_Track_Name, "Name:,Track Properties",
         "Insert here the Track Name (usually tracks\\Author\\AuthorTag_trackname) - the filetype "
         "will be automaticly cutted"},
        {form.Combo_Track_Width, "Width:,Track Properties",
         "Choose the Track Width by Drop Down List or by typing (default is 640)"},
        {form.Combo_Track_Height, "Height:,Track Properties",
         "Choose the Track Height by Drop Down List or by typing (default is 400)"},
        {form.Combo_Screen_Width, "Width:,Editor Properties",
         "Choose the Editor Screen Width by Drop Down List or by typing (default is 640)"},
        {form.Combo_Screen_Height, "Height:,Editor Properties",
         "Choose the Editor Screen Height by Drop Down List or by typing (default is 480)"},
        {form.Combo_Scale, "Scale:,Editor Properties",
         "Choose the Track Scale Factor by Drop Down List or by typing (default is 1.0)"},
        {form.Label_Width, "Width:,Track Preview", "Track Width"},
        {form.Button_Create, "Control Options", "Creates / Opens the choosed track"},
        {form.CheckBox_Fullscreen, "Editor Properties",
         "Check this field if you want to set the editors window mode to fullscreen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(labels(c.control), c.label);
        EXPECT_EQ(accessible(c.control)->text(QAccessible::Description), c.description);
    }

    const QString location = "Current direction (should be setted to your Rovalt folder)";
    // No label stands beside the location box, so its name is the caption of the group around it.
    EXPECT_EQ(accessible(form.Edit_Location)->text(QAccessible::Name), "Rovalt Location");
    EXPECT_EQ(accessible(form.Edit_Location)->text(QAccessible::Description),
              location + ". No game folder: Rovalt.exe is missing.");
    game.AddFile("Rovalt.exe");
    // Checks the folder again on the open window, so the sentence about the game must change while
    // the hint before it stays the same.
    form.Set_Location();
    EXPECT_EQ(accessible(form.Edit_Location)->text(QAccessible::Description),
              location + ". The game folder: Rovalt.exe is here.");
}
