#include "info/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include "info/Embedded.h"

namespace info {

void SetDesktopIdentity() {
    // The window class, which the desktop entry names as StartupWMClass: the program's name
    // however it was started.
    QGuiApplication::setApplicationName(QStringLiteral("EditorStarter"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ROVALT_APP_ID));
    const auto& png = embedded::ProgramIconPng;
    QGuiApplication::setWindowIcon(QPixmap::fromImage(
        QImage::fromData(QByteArrayView(png.data(), static_cast<qsizetype>(png.size())), "PNG")));
}

}  // namespace info
