#include "platform/gui/ArchiveQt.h"

#include <filesystem>
#include <system_error>

#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

namespace platform {

namespace {

constexpr const char* kPlatformPluginPath = "QT_QPA_PLATFORM_PLUGIN_PATH";

}  // namespace

QString ArchiveFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = program.parent_path();
    if (!std::filesystem::is_regular_file(folder / "qt.conf", error)) return {};
    return QFile::decodeName(QByteArray::fromStdString(folder.native()));
}

ArchivePlugins::ArchivePlugins() {
    const QString folder = ArchiveFolder();
    if (folder.isEmpty()) return;
    // Qt's plugin paths, QT_PLUGIN_PATH's among them, give way to these.
    QCoreApplication::setLibraryPaths({folder + QStringLiteral("/plugins")});
    // Emptied, which Qt takes as unset, rather than removed: giving the value back then replaces
    // it in place, where the threads that Qt has started by then may be reading the environment.
    platformPluginPath_ = qgetenv(kPlatformPluginPath);
    if (!platformPluginPath_.isEmpty()) qputenv(kPlatformPluginPath, QByteArray());
}

ArchivePlugins::~ArchivePlugins() {
    if (!platformPluginPath_.isEmpty()) qputenv(kPlatformPluginPath, platformPluginPath_);
}

}  // namespace platform
