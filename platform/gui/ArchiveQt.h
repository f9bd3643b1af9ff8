#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The folder of the portable archive: the program's own folder when a qt.conf lies beside the
// program, which then loads the Qt, plugins and fonts kept there. Empty for an installed
// program, which uses the system's. Needs no application object.
QString ArchiveFolder();

// While it lives, the archive's Qt loads plugins from the archive's plugins folder alone: the
// desktop's QT_PLUGIN_PATH and QT_QPA_PLATFORM_PLUGIN_PATH may name another Qt's plugins, which
// would load that Qt's libraries beside ours (a platform that the archive lacks, Qt would take
// from the folder the latter names). Make the application object while it lives: Qt reads that
// variable only then, and it is the user's again afterwards, for the programs the launcher
// starts. An installed program follows both variables as any Qt program does.
class ArchivePlugins {
public:
    ArchivePlugins();
    ~ArchivePlugins();
    ArchivePlugins(const ArchivePlugins&) = delete;
    ArchivePlugins& operator=(const ArchivePlugins&) = delete;

private:
    QByteArray platformPluginPath_;  // the user's, hidden meanwhile; empty when none
};

}  // namespace platform
