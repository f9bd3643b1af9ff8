#pragma once

#include <QColor>
#include <QWidget>

namespace platform {

// The system colour for window text.
QColor WindowTextColour();

inline const QColor clRed{255, 0, 0};

// Gives the control's text a colour of its own. Controls inside it that have a colour of their
// own keep it; the others take this one. Disabled text stays greyed.
void SetFontColour(QWidget& control, const QColor& colour);

}  // namespace platform
