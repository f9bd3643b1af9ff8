#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "launcher/FileFollower.h"
#include "launcher/Location.h"
#include "launcher/TrackNames.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/FileWatcher.h"
#include "platform/gui/ImageView.h"
#include "platform/gui/Shell.h"
#include "preview/TrackPreview.h"

// The sizes the editor takes, both included.
inline constexpr int kSmallestSize = 200;
inline constexpr int kLargestSize = 2000;
// The help topic of the directory chooser; no help file is installed, so it shows nothing.
inline constexpr int kSearchHelpContext = 1000;

// What the launcher keeps beside its controls; the checks compute it.
struct LauncherState {
    bool Location_Valid = false;   // "Rovalt.exe" exists in the location
    bool Sizes_Valid = true;       // the four size boxes hold kSmallestSize to kLargestSize
    bool Name_Given = true;        // the track name box is not empty
    bool Track_Exists = false;     // the track file exists
    std::string Search_Directory;  // where the directory chooser opens
};

// The main window: the launcher's settings, the checks that enable its actions, the actions.
// While it is open it follows the track's files and runs the checks again when they change.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1(platform::Shell& shell, platform::Dialogs& dialogs, platform::ErrorDisplay& errors,
           RememberedLocation& remembered, platform::FileWatcher& watcher,
           FollowTimes followTimes = {}, QWidget* parent = nullptr);

    // Makes the information window that Help shows. It is made on the first click, since the
    // first paint does not show it, and kept, so that it keeps its place and scroll position.
    using AboutBoxMaker = std::function<std::unique_ptr<QDialog>()>;
    void SetAboutBox(AboutBoxMaker makeAboutBox) { makeAboutBox_ = std::move(makeAboutBox); }

    const LauncherState& State() const { return state_; }
    const FileFollower& Follower() const { return follower_; }
    QCompleter& TrackCompleter() { return trackNames_.Completer(); }
    // The location, the delimiter and the track name with every ".trk" removed, then ".trk".
    std::string TrackFilePath() const;

    // Handlers.
    void FormCreate();
    void Combo_Screen_WidthChange();
    void Edit_Track_NameChange();
    void Button_CreateClick();
    void Button_TestClick();
    void Button_Track_EditClick();
    void Button_Track_OpenClick();
    void Button_SetClick();
    void Button_HelpClick();
    void Button_ExitClick();
    // A file dropped from the file manager: a track file or a pattern image.
    void FormDropFile(const std::string& file);

    // The location check.
    void Set_Location();
    // The preview refresh.
    void Load_PNG();

    // Controls, each group before the controls it holds: members die in reverse order, so each
    // control leaves its group before the group, which would otherwise delete it a second time.
    QGroupBox Group_Track_Properties;
    QGroupBox Group_Editor;
    QGroupBox Group_Location;
    QGroupBox GroupBox_Preview;
    QGroupBox GroupBox_Buttons;

    QPushButton Button_Open;
    QLabel StaticText_Track_Name;
    QLineEdit Edit_Track_Name;
    QLineEdit Edit_File_Tag;
    QPushButton Button_Track_Edit;
    QLabel StaticText_Track_Width;
    QComboBox Combo_Track_Width;
    QLabel StaticText_Track_Height;
    QComboBox Combo_Track_Height;

    QCheckBox CheckBox_Fullscreen;
    QLabel StaticText_Screen_Width;
    QComboBox Combo_Screen_Width;
    QLabel StaticText_Screen_Height;
    QComboBox Combo_Screen_Height;
    QLabel StaticText_Editor_Scale;
    QComboBox Combo_Scale;

    QLineEdit Edit_Location;
    QPushButton Button_Set;

    QLabel StaticText_Name;
    QLabel Label_Name;
    QLabel StaticText_Width;
    QLabel Label_Width;
    QLabel StaticText_Height;
    QLabel Label_Height;
    platform::ImageView Image1;

    QPushButton Button_Help;
    QPushButton Button_Create;
    QPushButton Button_Exit;
    QPushButton Button_Test;

    platform::OpenDialog OpenDialog_Track;

protected:
    // The window shows no hints.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Builds the controls (EditorStarterLayout.cpp) and places them from the layout table.
    void CreateControls();
    void PlaceControls();
    // Each field is named by its label, for screen readers.
    void NameFields();
    void BindHandlers();
    // The four size boxes, in the order the size check reads them.
    std::array<QComboBox*, 4> SizeBoxes();
    void ApplyCreateRule();
    // The name check and the location check up to their preview refresh.
    void CheckName();
    void CheckLocation();
    // The name box's change: the watch moves to the new name's files, then the name check runs.
    void Track_NameChanged();
    // The location box's change: the watch moves to the new location's files, and the name box
    // completes the tracks found there.
    void LocationChanged();
    std::string Location() const;
    std::string TrackName() const;
    void SetTrackName(const std::string& name);
    // Moves the watch to the files of the current location and track name.
    void FollowTrackFiles();
    // The file's path starting with the location when it lies inside it, however it was reached
    // (through a symlink, in other letter case, untidily); else the path as it is.
    std::string InLocation(const std::string& file) const;
    // Takes a track file chosen by the user as the track name.
    void ChooseTrack(const std::string& file);

    platform::Shell& shell_;
    platform::Dialogs& dialogs_;
    platform::ErrorDisplay& errors_;
    RememberedLocation& remembered_;
    AboutBoxMaker makeAboutBox_;
    std::unique_ptr<QDialog> aboutBox_;
    LauncherState state_;
    // Image1 shows what the refreshes with it drew: no other code draws there.
    preview::PatternMemory shownPattern_;
    TrackNameCompleter trackNames_;
    FileFollower follower_;
};
