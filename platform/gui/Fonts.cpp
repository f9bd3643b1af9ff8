#include "platform/gui/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>

#include "platform/gui/ArchiveQt.h"

namespace platform {

QFont DefaultFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

void InstallFontSubstitutes() {
    // The archive brings its stand-in along, so the layout is the same on every desktop.
    const QString archive = ArchiveFolder();
    if (!archive.isEmpty()) {
        const QDir fonts(archive + QStringLiteral("/fonts"));
        for (const QString& name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
            QFontDatabase::addApplicationFont(fonts.filePath(name));
    }
    const QStringList standIns = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), standIns);
}

}  // namespace platform
