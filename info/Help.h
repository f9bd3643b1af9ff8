#pragma once

#include <QDialog>

#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Shell.h"

class QFrame;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
namespace platform {
class ImageView;
}

// The information and help window: product, version, author, two pictures, the help text and
// links to the author's mail address and homepage. Closing it only hides it.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // Failures that leave a handler go to errors.
    TAboutBox(platform::Shell& shell, platform::ErrorDisplay& errors, QWidget* parent = nullptr);

    // Controls in tab order, which is their order of creation.
    QFrame* Panel1;
    platform::ImageView* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Label_Support;
    platform::ImageView* Image1;
    QLabel* StaticText1;
    QLabel* StaticText2;
    QLabel* StaticText3;
    QPlainTextEdit* Memo_Help;
    QPushButton* Button_EMail;
    QPushButton* Button_Homepage;
    QPushButton* OKButton;

    void Button_EMailClick();
    void Button_HomepageClick();

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void PlaceControls();
    void CentreOnScreen();
    QSize OuterSize();

    platform::Shell& shell_;
    bool shownBefore_ = false;
};
