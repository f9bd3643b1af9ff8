#pragma once

#include <QFont>

namespace platform {

// "MS Sans Serif" at 8 points (11 pixels at 96 dots per inch), the font every window and
// control uses unless it says otherwise. Where the face is missing, a face with close metrics
// stands in for it.
QFont DefaultFont();

// Makes the stand-in face known to Qt's font matching, in the portable archive from the
// archive's own fonts folder; call once before any window exists.
void InstallFontSubstitutes();

}  // namespace platform
