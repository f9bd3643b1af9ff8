#pragma once

#include <string>

#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>

#include "platform/gui/Dialogs.h"

namespace platform {

// The directory chooser: a folder name box, a drives box, the folders and the files of the shown
// folder, OK, Abbrechen and (with a help context) Hilfe. Its texts are the platform's own, in
// German. Dot folders are listed, as Wine keeps its drives in ~/.wine; the name box takes an
// absolute path, "~/..." or a name inside the shown folder, and completes folder names as the user
// types. Enter on a folder in the list opens it, Enter in the name box presses OK, Escape cancels.
// The drives box offers the root, the home folder, the mounted drives and the installed games
// (Drives.h); picking one shows it, and it names the one that holds the shown folder.
class DirectoryChooser : public QDialog {
    Q_OBJECT

public:
    DirectoryChooser(const std::string& start, SelectDirOptions options, int helpContext,
                     QWidget* parent = nullptr);

    // The chosen folder: the name box's text, "~" as the home folder, a relative name taken
    // inside the shown folder.
    std::string Directory() const;

    QLineEdit& NameBox() { return nameBox_; }
    QCompleter& Completer() { return completer_; }
    QComboBox& DrivesBox() { return drives_; }
    QListWidget& Folders() { return folders_; }
    QListWidget& Files() { return files_; }
    QPushButton& OkButton() { return ok_; }
    QPushButton& CancelButton() { return cancel_; }
    QPushButton& HelpButton() { return help_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(const QString& folder);
    void OpenFolder(QListWidgetItem* item);
    void OpenDrive(int index);
    // The entry whose folder is the deepest that holds the shown one.
    void NameDrive();
    void Confirm();
    // Offers the folders that begin with the typed name's last part, in the folder it names.
    void OfferCompletions(const QString& typed);

    SelectDirOptions options_;
    QDir shown_;
    QLabel nameLabel_;
    QLineEdit nameBox_;
    QLabel drivesLabel_;
    QComboBox drives_;
    QLabel foldersLabel_;
    QListWidget folders_;
    QLabel filesLabel_;
    QListWidget files_;
    QPushButton ok_;
    QPushButton cancel_;
    QPushButton help_;
    QStringListModel completions_;
    QCompleter completer_;
};

// Shows the chooser modally. On OK the directory receives the chosen folder, and with
// PerformCreate a missing folder is then created with its parents: an empty name raises
// EInOutError, any other folder that cannot be created is left missing without a word.
bool SelectDirectory(std::string& directory, SelectDirOptions options, int helpContext,
                     QWidget* parent = nullptr);

}  // namespace platform
