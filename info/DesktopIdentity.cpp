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
    // The icon's pixels as they are: the image that decoding its PNG gives, without the decoding.
    constexpr int kSize = 256;
    const auto& rgba = embedded::ProgramIconRgba;
    if (rgba.size() != size_t{kSize} * kSize * 4) return;  // the build makes exactly that many
    QGuiApplication::setWindowIcon(
        QPixmap::fromImage(QImage(rgba.data(), kSize, kSize, kSize * 4, QImage::Format_RGBA8888)));
}

}  // namespace info
