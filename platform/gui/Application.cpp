/*
 * Puts a thin layer over Qt's application: Run shows the window and stays in the event loop, which
 * Terminate ends with code 0.
 */
#include "platform/gui/Application.h"

#include <QMessageBox>

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setStyle(QStringLiteral("Windows"));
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
