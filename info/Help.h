#pragma once

#include <QDialog>

#include "platform/gui/Shell.h"

// The information and help window.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(platform::Shell& shell, QWidget* parent = nullptr);

private:
    platform::Shell& shell_;
};
