/*
 * Builds the default font, sized in pixels so that screen resolution does not alter it, and
 * registers substitutes for its face.
 */
#include "platform/gui/Fonts.h"

#include <QStringList>

namespace platform {

QFont DefaultFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

void InstallFontSubstitutes() {
    const QStringList standIns = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), standIns);
}

}  // namespace platform
