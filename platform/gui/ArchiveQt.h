#pragma once

#include <QString>

namespace platform {

// The folder of the portable archive: the program's own folder when a qt.conf lies beside the
// program, which then loads the Qt, plugins and fonts kept there. Empty for an installed
// program, which uses the system's. Needs no application object.
QString ArchiveFolder();

// In the archive, Qt looks for plugins in the archive's plugins folder alone: QT_PLUGIN_PATH of
// the desktop may name another Qt's plugins, which would load that Qt's libraries beside ours.
// The environment stays as it is, for the programs the launcher starts. A folder named by
// QT_QPA_PLATFORM_PLUGIN_PATH is still searched after the archive's, but Qt takes the first
// plugin it finds for a platform: the archive's. Call before the application object exists.
void UseArchivePlugins();

}  // namespace platform
