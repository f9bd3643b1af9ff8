/*
 * Runs the launcher window: the game folder, track name and sizes entered in it decide which
 * buttons are enabled, which track picture is shown and which command line starts the editor. A
 * change of folder or name first moves the file watch to the new paths. The name is then checked
 * at once, while the check of the folder is left to the follower's callbacks and to Set_Location.
 * The checks store their results in state_, from which the rule for the Create button is applied
 * again. A track from the open-file dialog and one dropped on the window take the same way into
 * the name box.
 */
#include "launcher/EditorStarter.h"

#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QUrl>

#include "launcher/TrackNames.h"
#include "platform/core/Files.h"
#include "platform/core/NativePath.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/Events.h"
#include "platform/gui/FontColour.h"
#include "platform/gui/Labels.h"
#include "preview/TrackPreview.h"

using platform::PathDelim;

namespace {

std::string TextOf(const QLineEdit& edit) { return edit.text().toStdString(); }
std::string TextOf(const QComboBox& combo) { return combo.currentText().toStdString(); }

// The one local file of a drop; empty for anything else.
std::string DroppedFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    // A drop of several files counts as none; no file is picked from among them.
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const std::string file = urls.front().toLocalFile().toStdString();
    return platform::FileExists(file) ? file : std::string();
}

// The name without every ".trk" and without a last one in other letter case: a file picked or
// dropped as "LOOP.TRK" is the track "LOOP".
std::string WithoutTrackEnding(const std::string& name) {
    // Two steps: "a.trk.TRK" first loses ".trk" and becomes "a.TRK", then loses the ending in the
    // other letter case and becomes "a".
    std::string without = platform::RemoveAll(name, kTrackEnding);
    if (platform::EndsWithIgnoringCase(without, kTrackEnding))
        without.resize(without.size() - kTrackEnding.size());
    return without;
}

// The track file of a dropped track file or pattern image; empty for any other file.
std::string TrackFileOf(const std::string& dropped) {
    // The image's ending is cut off by length because its letter case may differ, and the track
    // ending takes its place. Only the dropped file is known to exist; the track file named here
    // may not.
    const std::string_view patternEnding = preview::kPatternEnding;
    if (platform::EndsWithIgnoringCase(dropped, kTrackEnding)) return dropped;
    if (platform::EndsWithIgnoringCase(dropped, patternEnding))
        return dropped.substr(0, dropped.size() - patternEnding.size()) + kTrackEnding;
    return {};
}

}  // namespace

TForm1::TForm1(platform::Shell& shell, platform::Dialogs& dialogs, platform::ErrorDisplay& errors,
               RememberedLocation& remembered, platform::FileWatcher& watcher,
               FollowTimes followTimes, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      dialogs_(dialogs),
      errors_(errors),
      remembered_(remembered),
      trackNames_(Edit_Track_Name),
      follower_(watcher, errors,
                {.NameCheck = [this] { CheckName(); },
                 .LocationCheck = [this] { CheckLocation(); },
                 .Refresh = [this] { Load_PNG(); },
                 .ListTracks = [this] { trackNames_.ReadTracks(Location()); }},
                followTimes) {
    // The order matters: handlers need controls to attach to, and FormCreate comes last so that
    // the folder it fills in already reaches LocationChanged.
    CreateControls();
    BindHandlers();
    platform::RunHandler(errors_, [this] { FormCreate(); });
}

void TForm1::BindHandlers() {
    // The watch moves before the checks run, so that a change while they run is not missed.
    platform::OnChange(Edit_Location, this, &TForm1::LocationChanged, errors_);
    platform::OnChange(Edit_Track_Name, this, &TForm1::Track_NameChanged, errors_);
    // The four boxes share one handler, because the sizes are valid only together.
    for (QComboBox* size : SizeBoxes())
        platform::OnChange(*size, this, &TForm1::Combo_Screen_WidthChange, errors_);
    platform::OnClick(Button_Open, this, &TForm1::Button_Track_OpenClick, errors_);
    platform::OnClick(Button_Track_Edit, this, &TForm1::Button_Track_EditClick, errors_);
    platform::OnClick(Button_Set, this, &TForm1::Button_SetClick, errors_);
    platform::OnClick(Button_Help, this, &TForm1::Button_HelpClick, errors_);
    platform::OnClick(Button_Create, this, &TForm1::Button_CreateClick, errors_);
    platform::OnClick(Button_Exit, this, &TForm1::Button_ExitClick, errors_);
    platform::OnClick(Button_Test, this, &TForm1::Button_TestClick, errors_);
    // Files dropped anywhere on the window are the window's (dropEvent), not text for a box.
    setAcceptDrops(true);
    // Needs the controls to exist. The search goes to every depth, so it also finds a line edit
    // inside another control; a box that took drops would receive the file in place of the window.
    for (QLineEdit* box : findChildren<QLineEdit*>()) box->setAcceptDrops(false);
}

// Returning true swallows the event, so objects with this filter show no tool tip. The tip's text
// still serves as part of the accessible description in CheckLocation.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    return event->type() == QEvent::ToolTip || QWidget::eventFilter(watched, event);
}

// A drag that is not accepted here is not delivered to dropEvent.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!TrackFileOf(DroppedFile(*event->mimeData())).empty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    // Looked up afresh: if the file has gone since the drag entered, the path is empty and
    // FormDropFile does nothing.
    const std::string file = DroppedFile(*event->mimeData());
    event->acceptProposedAction();
    platform::RunHandler(errors_, [&] { FormDropFile(file); });
}

std::string TForm1::Location() const { return TextOf(Edit_Location); }

std::string TForm1::TrackName() const { return TextOf(Edit_Track_Name); }

void TForm1::SetTrackName(const std::string& name) {
    Edit_Track_Name.setText(QString::fromStdString(name));
}

// Takes ".trk" out of the whole path and adds it once, so the names "loop" and "loop.trk" lead to
// the same file. The folder's part of the path is treated the same way.
std::string TForm1::TrackFilePath() const {
    return platform::RemoveAll(Location() + PathDelim + TrackName(), kTrackEnding) + kTrackEnding;
}

// Must run whenever the folder or the name changes, or the follower keeps watching the files of
// the old entry.
void TForm1::FollowTrackFiles() {
    follower_.Follow({.Track = TrackFilePath(),
                      .Pattern = preview::PatternPath(Location(), TrackName()),
                      .Game = GameExecutable(Location())});
}

// Does not itself judge the folder or reload the picture; CheckLocation and Load_PNG do that.
void TForm1::LocationChanged() {
    FollowTrackFiles();
    trackNames_.ReadTracks(Location());
}

void TForm1::FormCreate() {
    state_ = LauncherState{};
    Edit_File_Tag.setText(QString::fromStdString(kTrackEnding));
    Edit_Location.setText(QString::fromStdString(platform::GetCurrentDir()));
    state_.Search_Directory = Location();
    OpenDialog_Track.SetInitialDir(Location());
    // Filling in the folder above runs LocationChanged, which does not check it; this call does,
    // so the buttons and the picture fit the folder from the start.
    Set_Location();
}

// Looks only at state_, so a check has to store its result before calling this.
void TForm1::ApplyCreateRule() {
    Button_Create.setEnabled(state_.Name_Given && state_.Location_Valid && state_.Sizes_Valid);
}

std::array<QComboBox*, 4> TForm1::SizeBoxes() {
    return {&Combo_Screen_Width, &Combo_Screen_Height, &Combo_Track_Width, &Combo_Track_Height};
}

void TForm1::Combo_Screen_WidthChange() {
    // Starts as true and can only be turned off in the loop, so one size out of range is enough
    // and a later good one does not hide it.
    state_.Sizes_Valid = true;
    for (const QComboBox* size : SizeBoxes()) {
        // A text that is no whole number fails here and ends the check at this box.
        const int value = platform::StrToInt(TextOf(*size));
        if (value < kSmallestSize || value > kLargestSize) state_.Sizes_Valid = false;
    }
    ApplyCreateRule();
}

void TForm1::Track_NameChanged() {
    const platform::FolderListings listings;  // one look at each folder for both
    FollowTrackFiles();
    Edit_Track_NameChange();
}

void TForm1::Edit_Track_NameChange() {
    // ChooseTrack calls this directly, without the listings Track_NameChanged holds, so it takes
    // its own.
    const platform::FolderListings listings;
    CheckName();
    Load_PNG();
}

void TForm1::CheckName() {
    state_.Name_Given = !TrackName().empty();
    ApplyCreateRule();
    // With an empty name this looks for a file called just ".trk"; Create stays disabled then
    // through Name_Given.
    state_.Track_Exists = platform::FileExists(TrackFilePath());
    Button_Create.setText(state_.Track_Exists ? QStringLiteral("Open Track")
                                              : QStringLiteral("Create Track"));
    // An existing track's size lives in its file: only "Edit Track File" changes it.
    for (QWidget* trackSize :
         std::initializer_list<QWidget*>{&Combo_Track_Width, &Combo_Track_Height,
                                         &StaticText_Track_Width, &StaticText_Track_Height})
        trackSize->setEnabled(!state_.Track_Exists);
    // Editing opens the track file itself, so the file has to exist. Create serves both cases and
    // only changes its caption.
    Button_Track_Edit.setEnabled(state_.Track_Exists);
}

void TForm1::Set_Location() {
    const platform::FolderListings listings;
    CheckLocation();
    Load_PNG();
}

void TForm1::CheckLocation() {
    state_.Location_Valid = HoldsTheGame(Location());
    // Only a folder that holds the game is remembered, so a half-typed path does not replace the
    // last good one.
    if (state_.Location_Valid) remembered_.Write(Location());
    ApplyCreateRule();
    // Starting the game needs only the folder, unlike Create, which also needs a name and valid
    // sizes.
    Button_Test.setEnabled(state_.Location_Valid);
    platform::SetFontColour(Group_Location,
                            state_.Location_Valid ? platform::WindowTextColour() : platform::clRed);
    // The colour's meaning, for those who do not see it.
    Edit_Location.setAccessibleDescription(
        Edit_Location.toolTip() +
        (state_.Location_Valid ? QStringLiteral(". The game folder: Rovalt.exe is here.")
                               : QStringLiteral(". No game folder: Rovalt.exe is missing.")));
}

// Hands over the controls the preview works with, together with shownPattern_, which lives in the
// window and so lasts from one call to the next.
void TForm1::Load_PNG() {
    preview::Load_PNG({.Image1 = Image1,
                       .Label_Name = Label_Name,
                       .Label_Width = Label_Width,
                       .Label_Height = Label_Height,
                       .Edit_Location = Edit_Location,
                       .Edit_Track_Name = Edit_Track_Name,
                       .Combo_Track_Width = Combo_Track_Width,
                       .Combo_Track_Height = Combo_Track_Height,
                       .Combo_Screen_Width = Combo_Screen_Width,
                       .Combo_Screen_Height = Combo_Screen_Height},
                      shownPattern_);
    // Fitted after the call, which may have given the two labels new texts.
    platform::AutoSize(Label_Width);
    platform::AutoSize(Label_Height);
}

void TForm1::Button_CreateClick() {
    // With 800 x 600, full screen, a 10 x 8 track, scale 1.0 and the name "loop" this builds "-x
    // 800 -y 600 -f 1 -tx 10 -ty 8 loop.trk". The track size is passed for an existing track too,
    // although its boxes are disabled then.
    std::string parameters =
        "-x " + TextOf(Combo_Screen_Width) + " -y " + TextOf(Combo_Screen_Height) + " ";
    if (CheckBox_Fullscreen.isChecked()) parameters += "-f 1 ";
    parameters += "-tx " + TextOf(Combo_Track_Width) + " -ty " + TextOf(Combo_Track_Height) + " ";
    // Compared as text: "1.0" is left out, while "1" would be passed on.
    if (TextOf(Combo_Scale) != "1.0") parameters += "-scale " + TextOf(Combo_Scale) + " ";
    parameters += TrackName();
    // Nothing is quoted: the editor takes a name with blanks as several words.
    parameters = platform::RemoveAll(parameters, kTrackEnding) + kTrackEnding;
    shell_.Open("open", "editor", parameters, Location(), platform::SW_SHOW);
}

void TForm1::Button_TestClick() {
    shell_.Open("open", "rovalt", "", Location(), platform::SW_SHOW);
}

void TForm1::Button_Track_EditClick() {
    // The file whose existence enabled this button, also for a name or a location that itself
    // contains ".trk".
    shell_.Open("open", TrackFilePath(), "", Location(), platform::SW_SHOW);
}

// Rewrites a path to begin with the folder exactly as entered, which ChooseTrack needs to cut it
// off. If the texts do not match, both are compared resolved: with "/games" a link to
// "/data/games", the file "/data/games/a.trk" becomes "/games/a.trk". A file outside the folder
// comes back unchanged.
std::string TForm1::InLocation(const std::string& file) const {
    // The delimiter belongs to the comparison: without it "/games2/a.trk" would count as lying in
    // "/games".
    const std::string location = Location() + PathDelim;
    if (file.starts_with(location)) return file;
    const std::string resolvedLocation = platform::ResolvedPath(Location()) + PathDelim;
    const std::string resolved = platform::ResolvedPath(file);
    if (!resolved.starts_with(resolvedLocation)) return file;
    return location + resolved.substr(resolvedLocation.size());
}

void TForm1::ChooseTrack(const std::string& file) {
    // Each setting that changes the name runs the name check at once.
    SetTrackName(InLocation(file));
    // The folder goes before the ending: if the folder's own name contains ".trk", removing that
    // first would leave a text the folder no longer matches. A file "/games/LOOP.TRK" passes
    // through "LOOP.TRK" to "LOOP".
    SetTrackName(platform::RemoveAll(TrackName(), Location() + PathDelim));
    SetTrackName(WithoutTrackEnding(TrackName()));
    Edit_Track_NameChange();
}

void TForm1::Button_Track_OpenClick() {
    if (dialogs_.Execute(OpenDialog_Track)) ChooseTrack(OpenDialog_Track.FileName);
    // Also runs after a cancelled dialog, so the picture is brought up to date either way.
    Load_PNG();
}

// What picking the track in the open-file dialog does, the dialog keeping it as its choice.
void TForm1::FormDropFile(const std::string& file) {
    const std::string track = TrackFileOf(file);
    if (track.empty()) return;
    OpenDialog_Track.FileName = track;
    ChooseTrack(track);
    Load_PNG();
}

void TForm1::Button_SetClick() {
    // Search_Directory is both where the dialog starts and where it leaves the choice.
    // LocationChanged does not touch it, so a folder typed into the box does not move the starting
    // point.
    if (dialogs_.SelectDirectory(state_.Search_Directory,
                                 {.AllowCreate = true, .Prompt = true, .PerformCreate = true},
                                 kSearchHelpContext)) {
        state_.Search_Directory = platform::TidyPath(state_.Search_Directory);
        // Runs LocationChanged when the text differs, so the watch and the track names move to the
        // new folder before Set_Location checks it.
        Edit_Location.setText(QString::fromStdString(state_.Search_Directory));
        OpenDialog_Track.SetInitialDir(Location());
    }
    // Outside the condition, so pressing the button checks the present folder again even when the
    // dialog is cancelled.
    Set_Location();
}

// The window is made at the first press and kept for later ones; with no maker set the button does
// nothing. exec returns only once the window is closed.
void TForm1::Button_HelpClick() {
    if (!aboutBox_ && makeAboutBox_) aboutBox_ = makeAboutBox_();
    if (aboutBox_) aboutBox_->exec();
}

void TForm1::Button_ExitClick() { platform::Application::Terminate(); }
