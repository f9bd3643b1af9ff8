#pragma once

namespace info {

// How the desktop knows the program: every window carries the program icon, and the window class
// (X11) and the desktop file name (Wayland) pair the windows with the desktop entry, so that docks
// show its icon and group them with its launcher. Needs the application object.
void SetDesktopIdentity();

}  // namespace info
