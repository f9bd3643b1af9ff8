/*
 * Lets the user pick a folder by typing a name, choosing a drive or walking the folder list, and
 * optionally creates a missing one. Navigation by list or drive goes through Show, which sets the
 * shown folder and refreshes the name box, both lists and the drive entry together. Typing changes
 * the name box alone; the shown folder stays as the base for relative names. The result is
 * therefore read from the name box, by Confirm before the dialog closes and by SelectDirectory
 * afterwards.
 */
#include "platform/gui/DirectoryChooser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/core/Drives.h"
#include "platform/core/Files.h"
#include "platform/core/NativePath.h"

namespace platform {

namespace {

// The listing filter leaves ".." out, so Show adds this entry itself, and can omit it at the root.
const QString kParentFolder = QStringLiteral("..");
constexpr QDir::Filters kFolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden;

// "~" and "~/..." name the home folder, as in a shell.
QString WithHome(const QString& name) {
    // Dropping the first character keeps the slash: "~/games" becomes the home path plus "/games".
    // A name such as "~other" is left as typed.
    if (name == QStringLiteral("~") || name.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + name.mid(1);
    return name;
}

QString Native(const QString& path) {
    return QString::fromStdString(NativePath(path.toStdString()));
}

bool AskToCreate(QWidget* parent, const std::string& folder) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Bestätigen"),
                    QStringLiteral("Das Verzeichnis %1 existiert nicht. Soll es erstellt werden?")
                        .arg(QString::fromStdString(folder)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    // Closing the box without pressing Yes counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

DirectoryChooser::DirectoryChooser(const std::string& start, SelectDirOptions options,
                                   int helpContext, QWidget* parent)
    : QDialog(parent),
      options_(options),
      nameLabel_(QStringLiteral("Verzeichnis&name:")),
      drivesLabel_(QStringLiteral("&Laufwerke:")),
      foldersLabel_(QStringLiteral("&Verzeichnisse:")),
      filesLabel_(QStringLiteral("&Dateien:")),
      ok_(QStringLiteral("OK")),
      cancel_(QStringLiteral("Abbrechen")),
      help_(QStringLiteral("&Hilfe")),
      completer_(&completions_) {
    setWindowTitle(QStringLiteral("Verzeichnis auswählen"));
    nameLabel_.setBuddy(&nameBox_);
    drivesLabel_.setBuddy(&drives_);
    foldersLabel_.setBuddy(&folders_);
    filesLabel_.setBuddy(&files_);
    nameBox_.setReadOnly(!options.AllowCreate);
    files_.setSelectionMode(QAbstractItemView::NoSelection);
    ok_.setDefault(true);
    // The help topic exists only in name: no help file is installed, so the button does nothing.
    help_.setVisible(helpContext != 0);

    // The layout makes these widgets children of the dialog although they are members. Members are
    // destroyed before the base class deletes its children, and each detaches itself then, so none
    // is deleted twice.
    auto* grid = new QGridLayout(this);
    grid->addWidget(&nameLabel_, 0, 0, 1, 2);
    grid->addWidget(&nameBox_, 1, 0, 1, 2);
    grid->addWidget(&drivesLabel_, 2, 0, 1, 2);
    grid->addWidget(&drives_, 3, 0, 1, 2);
    grid->addWidget(&foldersLabel_, 4, 0);
    grid->addWidget(&filesLabel_, 4, 1);
    grid->addWidget(&folders_, 5, 0);
    grid->addWidget(&files_, 5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&ok_);
    buttons->addWidget(&cancel_);
    buttons->addWidget(&help_);
    grid->addLayout(buttons, 6, 0, 1, 2);
    // The label is what the user sees; the folder travels as item data, which OpenDrive and
    // NameDrive read back.
    for (const Drive& drive : CurrentDrives())
        drives_.addItem(QString::fromStdString(drive.label), QString::fromStdString(drive.folder));

    completer_.setCaseSensitivity(Qt::CaseInsensitive);
    nameBox_.setCompleter(&completer_);
    // textEdited fires for typing but not for setText, so Show can fill the name box without
    // offering completions.
    connect(&nameBox_, &QLineEdit::textEdited, this, &DirectoryChooser::OfferCompletions);
    connect(&folders_, &QListWidget::itemActivated, this, &DirectoryChooser::OpenFolder);
    // activated fires for a user's pick but not for setCurrentIndex; otherwise NameDrive, called
    // from Show, would lead back into Show.
    connect(&drives_, &QComboBox::activated, this, &DirectoryChooser::OpenDrive);
    folders_.installEventFilter(this);
    connect(&ok_, &QPushButton::clicked, this, &DirectoryChooser::Confirm);
    connect(&cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because Show ends in NameDrive, which searches the drive entries added above.
    Show(Native(QString::fromStdString(DirectoryExists(start) ? start : GetCurrentDir())));
}

std::string DirectoryChooser::Directory() const {
    const QString name = WithHome(nameBox_.text());
    // An empty name stays empty instead of turning into the shown folder. With "/srv" shown,
    // "data" gives "/srv/data".
    if (name.isEmpty() || QDir::isAbsolutePath(name)) return name.toStdString();
    return shown_.filePath(name).toStdString();
}

void DirectoryChooser::OfferCompletions(const QString& typed) {
    // For "/usr/lo" the cut is 5, giving the folder "/usr/" and the start "lo", so "/usr/local"
    // can be offered. Without a slash the cut is 0 and the shown folder is searched.
    const qsizetype cut = typed.lastIndexOf(QLatin1Char('/')) + 1;
    const QString folderPart = typed.left(cut);
    const QString start = typed.mid(cut);
    const QDir folder(Native(shown_.filePath(WithHome(folderPart))));
    QStringList offered;
    // The folder part is put back as typed, "~/" included, because the completer compares its
    // entries with the text in the box.
    for (const QString& name : folder.entryList(kFolders, QDir::Name))
        if (name.startsWith(start, Qt::CaseInsensitive)) offered << folderPart + name;
    completions_.setStringList(offered);
}

void DirectoryChooser::Show(const QString& folder) {
    // Cleaning resolves ".." in the text of the path: "/srv/data/.." becomes "/srv". Below a
    // symbolic link this leads to the folder holding the link, not to the parent of its target.
    shown_.setPath(QDir::cleanPath(folder));
    nameBox_.setText(shown_.absolutePath());
    folders_.clear();
    if (!shown_.isRoot()) folders_.addItem(kParentFolder);
    folders_.addItems(shown_.entryList(kFolders, QDir::Name));
    files_.clear();
    // Hidden files are not listed, unlike hidden folders.
    files_.addItems(shown_.entryList(QDir::Files, QDir::Name));
    NameDrive();
}

void DirectoryChooser::NameDrive() {
    const QString shown = shown_.absolutePath();
    // Stays -1 when no entry holds the shown folder, which leaves the box with no entry selected.
    int deepest = -1;
    qsizetype deepestLength = -1;
    for (int index = 0; index < drives_.count(); ++index) {
        const QString folder = drives_.itemData(index).toString();
        // The added slash keeps "/mnt/a" from claiming "/mnt/ab". The root needs its own case,
        // since appending a slash to it would give "//". With "/mnt/a/x" shown, "/mnt/a" (length
        // 6) wins over "/" (length 1); of equal lengths the first entry stays.
        const bool holds = shown == folder || folder == QStringLiteral("/") ||
                           shown.startsWith(folder + QLatin1Char('/'));
        if (holds && folder.size() > deepestLength) {
            deepest = index;
            deepestLength = folder.size();
        }
    }
    drives_.setCurrentIndex(deepest);
}

void DirectoryChooser::OpenDrive(int index) { Show(Native(drives_.itemData(index).toString())); }

void DirectoryChooser::OpenFolder(QListWidgetItem* item) {
    // The path is complete before Show clears the list, which deletes the item.
    Show(shown_.absoluteFilePath(item->text()));
}

bool DirectoryChooser::eventFilter(QObject* watched, QEvent* event) {
    // The list would pass Enter on to the dialog after opening the folder, and so press OK too.
    if (watched == &folders_ && event->type() == QEvent::KeyPress && folders_.currentItem()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenFolder(folders_.currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DirectoryChooser::Confirm() {
    const std::string folder = Directory();
    // Declining keeps the dialog open for another choice. Without Prompt a missing folder is
    // accepted unasked.
    if (options_.Prompt && !DirectoryExists(folder) && !AskToCreate(this, folder)) return;
    accept();
}

bool SelectDirectory(std::string& directory, SelectDirOptions options, int helpContext,
                     QWidget* parent) {
    DirectoryChooser chooser(directory, options, helpContext, parent);
    // Cancelling leaves the caller's directory untouched.
    if (chooser.exec() != QDialog::Accepted) return false;
    directory = chooser.Directory();
    if (options.PerformCreate && !DirectoryExists(directory)) ForceDirectories(directory);
    return true;
}

}  // namespace platform
