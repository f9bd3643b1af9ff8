#include "platform/gui/FontColour.h"

#include <QApplication>
#include <QPalette>

namespace platform {

QColor WindowTextColour() {
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

void SetFontColour(QWidget& control, const QColor& colour) {
    const QPalette standard = QApplication::palette();
    QPalette palette = control.palette();
    // Captions use WindowText, the text of edit boxes Text (so does a group box's title in
    // Qt's styles), button captions ButtonText. Setting the disabled colours too, from the
    // standard palette, keeps this control from inheriting its parent's.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
        palette.setColor(QPalette::Disabled, role, standard.color(QPalette::Disabled, role));
    }
    control.setPalette(palette);
}

}  // namespace platform
