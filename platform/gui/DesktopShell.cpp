#include "platform/gui/DesktopShell.h"

#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "platform/core/Files.h"

namespace platform {

namespace {

bool IsUrl(const QString& file) {
    for (const char* scheme : {"mailto:", "http:", "https:"})
        if (file.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return true;
    return false;
}

// The file as a native path: back-slashes are delimiters too, and a relative name lies in the
// working folder. Empty when neither the name nor the name with ".exe" is there.
QString Resolve(const QString& file, const QString& directory) {
    QString name = file;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = QDir(directory).absoluteFilePath(name);
    for (const QString& candidate : {path, path + QStringLiteral(".exe")})
        if (FileExists(candidate.toStdString()) || DirectoryExists(candidate.toStdString()))
            return candidate;
    return {};
}

bool IsNativeProgram(const QString& path) {
    return FileExists(path.toStdString()) && access(path.toLocal8Bit().constData(), X_OK) == 0;
}

bool Fail(const QString& file, const char* reason) {
    std::fprintf(stderr, "shell open: cannot open %s: %s\n", file.toLocal8Bit().constData(),
                 reason);
    return false;
}

bool Start(const QString& file, const QString& program, const QStringList& arguments,
           const QString& directory) {
    if (program.isEmpty()) return Fail(file, "no program to open it with");
    if (!QProcess::startDetached(program, arguments, directory))
        return Fail(file, "the program did not start");
    return true;
}

// A program found on the PATH; empty when there is none.
QString OnPath(const char* name) { return QStandardPaths::findExecutable(QLatin1String(name)); }

}  // namespace

bool DesktopShell::Open(const std::string& /*operation*/, const std::string& file,
                        const std::string& parameters, const std::string& directory,
                        int /*showCommand*/) {
    const QString name = QString::fromStdString(file);
    const QString folder = QString::fromStdString(directory);
    if (IsUrl(name)) return Start(name, OnPath("xdg-open"), {name}, folder);

    const QString path = Resolve(name, folder);
    if (path.isEmpty()) return Fail(name, "no such file");
    const QStringList arguments =
        QString::fromStdString(parameters).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString wine = OnPath("wine");
    if (path.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) && !wine.isEmpty())
        return Start(name, wine, QStringList{path} + arguments, folder);
    if (IsNativeProgram(path)) return Start(name, path, arguments, folder);
    return Start(name, OnPath("xdg-open"), {path}, folder);
}

}  // namespace platform
