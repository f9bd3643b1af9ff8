#include "platform/gui/ArchiveQt.h"

#include <filesystem>
#include <system_error>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

namespace platform {

QString ArchiveFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = program.parent_path();
    if (!std::filesystem::is_regular_file(folder / "qt.conf", error)) return {};
    return QFile::decodeName(QByteArray::fromStdString(folder.native()));
}

void UseArchivePlugins() {
    const QString folder = ArchiveFolder();
    if (!folder.isEmpty()) QCoreApplication::setLibraryPaths({folder + QStringLiteral("/plugins")});
}

}  // namespace platform
