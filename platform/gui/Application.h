#pragma once

#include <string>

#include <QApplication>

#include "platform/gui/ErrorDisplay.h"

namespace platform {

// The application object: its title, the error box, the message loop and its end. Windows
// use the "Windows" style unless the user asked Qt for another (-style, QT_STYLE_OVERRIDE).
// It keeps no settings of Qt's: the file dialog's state is not saved.
class Application : public QApplication, public ErrorDisplay {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // The error box: modal, titled with the application title, the error icon, one OK button.
    void ShowError(const std::string& text) override;

    // Shows the main window and processes events until Terminate() or until the main window
    // is closed.
    void Run(QWidget& mainWindow);
    static void Terminate();

private:
    Application(int& argc, char** argv, const QString& requestedStyle);

    std::string title_;
};

}  // namespace platform
