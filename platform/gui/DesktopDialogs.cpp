#include "platform/gui/DesktopDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/core/NativePath.h"
#include "platform/gui/DirectoryChooser.h"

namespace platform {

namespace {

// "Description|pattern|..." as Qt's name filters. A description that already names its
// pattern in brackets is shown as it is, so each pair stays one entry.
QStringList NameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        const QString& pattern = parts[i + 1];
        const QString bracketed = QStringLiteral("(") + pattern + QStringLiteral(")");
        filters << (description.contains(bracketed) ? description
                                                    : description + QLatin1Char(' ') + bracketed);
    }
    return filters;
}

}  // namespace

bool DesktopDialogs::Execute(OpenDialog& dialog) {
    QFileDialog box(QApplication::activeWindow(), QString::fromStdString(dialog.Title),
                    QString::fromStdString(NativePath(dialog.InitialDir())));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(QFileDialog::AnyFile);  // a typed name of a new file is returned too
    box.setNameFilters(NameFilters(dialog.Filter));
    // The last choice is offered by its name alone: a full path would open its folder, and the
    // dialog opens in the initial folder every time.
    if (!dialog.FileName.empty())
        box.selectFile(QFileInfo(QString::fromStdString(dialog.FileName)).fileName());
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    dialog.FileName = box.selectedFiles().constFirst().toStdString();
    return true;
}

bool DesktopDialogs::SelectDirectory(std::string& directory, SelectDirOptions options,
                                     int helpContext) {
    return platform::SelectDirectory(directory, options, helpContext, QApplication::activeWindow());
}

}  // namespace platform
