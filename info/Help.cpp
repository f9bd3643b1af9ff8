#include "info/Help.h"

TAboutBox::TAboutBox(platform::Shell& shell, QWidget* parent) : QDialog(parent), shell_(shell) {
    setWindowTitle(QStringLiteral("Info"));
}
