// The main window's layout: every control at its pixel position, with its caption, tab order
// and hint, in one table read by one loop.
#include <algorithm>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>

#include "launcher/EditorStarter.h"
#include "platform/gui/FontColour.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Labels.h"
#include "preview/TrackPreview.h"

namespace {

// One line of the table. It refers to the controls and owns none; left and top count from the
// parent's corner, not the window's.
struct ControlRow {
    QWidget& control;
    QWidget& parent;      // the window for a group box, else the group box
    const char* caption;  // none for the image area
    int left, top, width, height;
    int tabOrder;  // within the parent; none for labels and the image area
    const char* hint;
};

// Outside the numbers in use, which start at 0 in each parent.
constexpr int kNoTabOrder = -1;

// Suggestions only, since the boxes also take typed text. They span 200 to 2000, the limits
// Combo_Screen_WidthChange accepts.
const char* const kSizes[] = {"200",  "240",  "300",  "320",  "340",  "400",  "480",  "500",
                              "560",  "600",  "640",  "680",  "700",  "720",  "800",  "880",
                              "900",  "960",  "1000", "1020", "1040", "1100", "1120", "1280",
                              "1300", "1360", "1400", "1440", "1500", "1520", "1600", "1680",
                              "1700", "1700", "1760", "1800", "1840", "1900", "1920", "2000"};

// Every tenth from 0.2 to 5.0 with one decimal and, between them, every value ending in .25
// or .75 with two.
QStringList Scales() {
    QStringList scales;
    // Counting in whole hundredths keeps the tests exact, where adding 0.05 repeatedly would
    // drift. 20 gives "0.2", 25 gives "0.25", 30 gives "0.3", and 35 fits neither test and is left
    // out. 100 gives "1.0", the very text for which Button_CreateClick omits the scale.
    for (int hundredths = 20; hundredths <= 500; hundredths += 5) {
        if (hundredths % 10 == 0)
            scales << QString::number(hundredths / 100.0, 'f', 1);
        else if (hundredths % 25 == 0)
            scales << QString::number(hundredths / 100.0, 'f', 2);
    }
    return scales;
}

void FillList(QComboBox& combo, const QStringList& items, QCompleter& placeholder) {
    // Made editable, the box lays out its edit field at once; given the window's font first, it
    // is not laid out again when it is placed in the window.
    combo.setFont(platform::DefaultFont());
    // What the user types stays exactly as typed: no completer. The edit field is the one
    // setEditable would make, but it comes with a placeholder completer (no model), so that the
    // box does not make its default completer over the whole list only to have it dropped.
    auto* field = new QLineEdit(&combo);
    field->setPalette(combo.palette());
    field->setCompleter(&placeholder);
    combo.setLineEdit(field);
    combo.setCompleter(nullptr);
    combo.setInsertPolicy(QComboBox::NoInsert);
    combo.setMaxVisibleItems(8);
    combo.addItems(items);
    combo.setCurrentIndex(-1);
}

// Names the Qt property that holds a control's visible text, so that one loop can fill them all.
// Labels, buttons, the check box and line edits share "text". A new kind of control with another
// property needs its own case: setProperty with an undeclared name only stores a dynamic property
// and shows nothing.
const char* CaptionProperty(const QWidget& control) {
    if (qobject_cast<const QGroupBox*>(&control)) return "title";
    if (qobject_cast<const QComboBox*>(&control)) return "currentText";
    return "text";
}

void Place(const ControlRow& row, QObject& hintFilter) {
    row.control.setParent(&row.parent);
    row.control.setGeometry(row.left, row.top, row.width, row.height);
    if (row.caption)
        row.control.setProperty(CaptionProperty(row.control), QString::fromUtf8(row.caption));
    if (auto* label = qobject_cast<QLabel*>(&row.control))
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The window shows no hints; screen readers read them as the controls' descriptions.
    row.control.setToolTip(QString::fromUtf8(row.hint));
    row.control.setAccessibleDescription(QString::fromUtf8(row.hint));
    row.control.installEventFilter(&hintFilter);
}

// Tab order: the groups by their numbers, inside each group its controls by theirs; controls
// that take no focus drop out.
void ChainTabOrder(std::span<const ControlRow> rows, const QWidget& window) {
    // Looks up a group's own number. Each group named as a parent therefore needs a row itself, as
    // the search result is used without a test for the end.
    const auto orderOf = [&](const QWidget& control) {
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const ControlRow& r) { return &r.control == &control; });
        return row->tabOrder;
    };
    // Group number, own number, control: tuples compare from the left, so sorting puts whole
    // groups one after another. Group_Editor has number 0, so Combo_Screen_Width (0, 0) comes
    // first and Edit_Track_Name (1, 0) follows after Combo_Scale (0, 6), although its group stands
    // first in the table.
    std::vector<std::tuple<int, int, QWidget*>> chain;
    for (const ControlRow& row : rows) {
        // Labels may carry a number but take no focus, so the second test drops them. Controls
        // that are merely disabled stay in the chain, and Qt passes over them until they are
        // enabled.
        if (row.tabOrder == kNoTabOrder || row.control.focusPolicy() == Qt::NoFocus) continue;
        if (&row.parent != &window)
            chain.emplace_back(orderOf(row.parent), row.tabOrder, &row.control);
    }
    std::sort(chain.begin(), chain.end());  // no two controls of a group share a number
    // Links neighbours from front to back, because each call places its second widget right after
    // its first and a later call must not break an earlier link.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(std::get<2>(chain[i - 1]), std::get<2>(chain[i]));
}

}  // namespace

void TForm1::CreateControls() {
    setWindowTitle(QStringLiteral("Rovalt Editor Starter (by Tarnek)"));
    setToolTip(QStringLiteral("Rovalt Editor Starter by Tarnek"));
    installEventFilter(this);
    setFont(platform::DefaultFont());
    // The outer size 720 x 372 less a classic frame: 4-pixel borders and a 19-pixel title bar.
    resize(712, 345);
    move(192, 107);

    QStringList sizes;
    for (const char* size : kSizes) sizes << QLatin1String(size);
    QCompleter placeholder;
    for (QComboBox* combo : SizeBoxes()) FillList(*combo, sizes, placeholder);
    FillList(Combo_Scale, Scales(), placeholder);
    PlaceControls();
    NameFields();

    OpenDialog_Track.Filter = "Rovalt Track File (*.trk)|*.trk";
    OpenDialog_Track.Title = "Select a Rovalt track";
    Label_Name.setWordWrap(true);
    platform::AutoSize(Label_Width);
    platform::AutoSize(Label_Height);
    Image1.SetLimits({.MinWidth = 0,
                      .MaxWidth = preview::kPreviewArea.Width,
                      .MinHeight = 10,
                      .MaxHeight = preview::kPreviewArea.Height});
    Button_Track_Edit.setLayoutDirection(Qt::LeftToRight);
    for (QWidget* control : std::initializer_list<QWidget*>{
             &Edit_File_Tag, &Button_Track_Edit, &Edit_Location, &Button_Create, &Button_Test})
        control->setEnabled(false);
    // Fonts of their own: the location check's colour for the group's caption does not reach them.
    Edit_Location.setFont(platform::DefaultFont());
    platform::SetFontColour(Edit_Location, platform::WindowTextColour());
    Button_Set.setFont(platform::DefaultFont());
    platform::SetFontColour(Button_Set, platform::clRed);
    // The completion list is a window of its own: it shows the window's font, as the lists do.
    trackNames_.Completer().popup()->setFont(platform::DefaultFont());
}

// Each position is relative to the parent: Button_Open at 8, 24 in a group at 16, 16 appears at
// 24, 40 in the window.
void TForm1::PlaceControls() {
    constexpr preview::Area area = preview::kPreviewArea;
    // clang-format off
    const ControlRow rows[] = {
        {Group_Track_Properties, *this, "Track Properties", 16, 16, 337, 89, 1, "Track Properties: Insert here: Track Name, Width and Height"},
        {Group_Editor, *this, "Editor Properties", 16, 112, 337, 89, 0, "Editor Properties: Insert the options of Window Mode (Fullscreen or windowed with absolute sizes) and the track scale factor"},
        {Group_Location, *this, "Rovalt Location", 16, 208, 337, 57, 2, "Rovalt Location: Set the location of your Rovalt folder"},
        {GroupBox_Preview, *this, "Track Preview", 360, 16, 337, 249, 3, "Preview: Shows information about a loaded track pattern file (PNG-Format)"},
        {GroupBox_Buttons, *this, "Control Options", 16, 272, 681, 57, 4, "Control Options: Here you can get help, create/open a track, exit or start Rovalt"},

        {Button_Open, Group_Track_Properties, "Open Track", 8, 24, 73, 21, 7, "Opens a track from an Open Dialog"},
        {StaticText_Track_Name, Group_Track_Properties, "Name:", 88, 24, 35, 17, 2, "Track Name"},
        {Edit_Track_Name, Group_Track_Properties, "Unnamed", 128, 24, 161, 21, 0, "Insert here the Track Name (usually tracks\\Author\\AuthorTag_trackname) - the filetype will be automaticly cutted"},
        {Edit_File_Tag, Group_Track_Properties, ".trk", 288, 24, 25, 21, 1, "This is the filetype of the Rovalt Track File"},
        {Button_Track_Edit, Group_Track_Properties, "Edit Track File", 8, 56, 113, 21, 8, "Opens Track File for manual editing by typing (if the trackname is a valid track file)"},
        {StaticText_Track_Width, Group_Track_Properties, "Width:", 128, 56, 35, 17, 3, "Track Width"},
        {Combo_Track_Width, Group_Track_Properties, "640", 168, 56, 57, 21, 4, "Choose the Track Width by Drop Down List or by typing (default is 640)"},
        {StaticText_Track_Height, Group_Track_Properties, "Height:", 232, 56, 38, 17, 5, "Track Height"},
        {Combo_Track_Height, Group_Track_Properties, "400", 272, 56, 57, 21, 6, "Choose the Track Height by Drop Down List or by typing (default is 400)"},

        {CheckBox_Fullscreen, Group_Editor, "Fullscreen", 8, 24, 73, 17, 4, "Check this field if you want to set the editors window mode to fullscreen"},
        {StaticText_Screen_Width, Group_Editor, "Width:", 128, 24, 35, 17, 2, "Editor Screen Width"},
        {Combo_Screen_Width, Group_Editor, "640", 168, 24, 57, 21, 0, "Choose the Editor Screen Width by Drop Down List or by typing (default is 640)"},
        {StaticText_Screen_Height, Group_Editor, "Height:", 232, 24, 38, 17, 3, "Editor Screen Height"},
        {Combo_Screen_Height, Group_Editor, "480", 272, 24, 57, 21, 1, "Choose the Editor Screen Height by Drop Down List or by typing (default is 480)"},
        {StaticText_Editor_Scale, Group_Editor, "Scale:", 128, 56, 34, 17, 5, "Track Scale Factor (don't infect the actual track sizes"},
        {Combo_Scale, Group_Editor, "1.0", 168, 56, 57, 21, 6, "Choose the Track Scale Factor by Drop Down List or by typing (default is 1.0)"},

        {Edit_Location, Group_Location, "Current Direction", 8, 24, 273, 21, 0, "Current direction (should be setted to your Rovalt folder)"},
        {Button_Set, Group_Location, "Search", 288, 24, 41, 21, 1, "Sets the Rovalt location from a Directory Dialog"},

        {StaticText_Name, GroupBox_Preview, "Image:", 8, 24, 36, 13, 2, "Track Image Name"},
        {Label_Name, GroupBox_Preview, "----", 48, 24, 121, 13, kNoTabOrder, "Track Image Name"},
        {StaticText_Width, GroupBox_Preview, "Width:", 176, 24, 35, 13, 0, "Track Width"},
        {Label_Width, GroupBox_Preview, "----", 216, 24, 12, 13, kNoTabOrder, "Track Width"},
        {StaticText_Height, GroupBox_Preview, "Height:", 256, 24, 38, 13, 1, "Track Height"},
        {Label_Height, GroupBox_Preview, "----", 296, 24, 12, 13, kNoTabOrder, "Track Height"},
        {Image1, GroupBox_Preview, nullptr, area.Left, area.Top, area.Width, area.Height, kNoTabOrder, "Track Pattern Image (PNG-Format)"},

        {Button_Help, GroupBox_Buttons, "Help", 8, 24, 57, 21, 0, "Shows the Help Screen"},
        {Button_Create, GroupBox_Buttons, "Create Track", 72, 24, 153, 21, 1, "Creates / Opens the choosed track"},
        {Button_Exit, GroupBox_Buttons, "Exit", 232, 24, 105, 21, 2, "Exits the program"},
        {Button_Test, GroupBox_Buttons, "Start Rovalt", 344, 24, 329, 21, 3, "Executes Rovalt"},
    };
    // clang-format on
    for (const ControlRow& row : rows) Place(row, *this);
    // Only after the loop are all controls in the same window, which setTabOrder requires of the
    // two it links.
    ChainTabOrder(rows, *this);
}

void TForm1::NameFields() {
    const std::pair<QLabel*, QWidget*> captioned[] = {
        {&StaticText_Track_Name, &Edit_Track_Name},
        {&StaticText_Track_Width, &Combo_Track_Width},
        {&StaticText_Track_Height, &Combo_Track_Height},
        {&StaticText_Screen_Width, &Combo_Screen_Width},
        {&StaticText_Screen_Height, &Combo_Screen_Height},
        {&StaticText_Editor_Scale, &Combo_Scale},
        {&StaticText_Name, &Label_Name},
        {&StaticText_Width, &Label_Width},
        {&StaticText_Height, &Label_Height},
    };
    for (const auto& [label, field] : captioned) label->setBuddy(field);
    Edit_Location.setAccessibleName(Group_Location.title());
}
