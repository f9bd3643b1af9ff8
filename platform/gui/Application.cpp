#include "platform/gui/Application.h"

#include <string_view>

#include <QMessageBox>
#include <QSettings>
#include <QStyleFactory>

namespace platform {

namespace {

// The style the user asks Qt for, read as Qt reads it: "-style NAME" or "-style=NAME", also
// with two dashes, else QT_STYLE_OVERRIDE; empty when none. Qt takes the option out of argv.
QString RequestedStyle(int argc, char** argv) {
    QString requested;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument.starts_with("--")) argument.remove_prefix(1);
        if (argument == "-style" && i + 1 < argc)
            requested = QString::fromLocal8Bit(argv[++i]);
        else if (argument.starts_with("-style="))
            requested = QString::fromLocal8Bit(argument.substr(7));
    }
    return requested.isEmpty() ? qEnvironmentVariable("QT_STYLE_OVERRIDE") : requested;
}

}  // namespace

Application::Application(int& argc, char** argv)
    : Application(argc, argv, RequestedStyle(argc, argv)) {}

Application::Application(int& argc, char** argv, const QString& requestedStyle)
    : QApplication(argc, argv) {
    // Qt has taken a style that the user asked for and that it knows; else the classic one.
    if (!QStyleFactory::keys().contains(requestedStyle, Qt::CaseInsensitive))
        setStyle(QStringLiteral("Windows"));
    // Qt's file dialog would keep its history and layout in QtProject.conf in the config folder.
    // A folder below /dev/null can never be made, so Qt's own settings are neither read nor kept.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

void Application::ShowError(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(text), QMessageBox::Ok, activeWindow());
    box.setTextFormat(Qt::PlainText);  // a message that looks like markup is still a message
    // Blocks until the user closes the box.
    box.exec();
}

void Application::Run(QWidget& mainWindow) {
    mainWindow.show();
    exec();
}

void Application::Terminate() { QCoreApplication::exit(0); }

}  // namespace platform
