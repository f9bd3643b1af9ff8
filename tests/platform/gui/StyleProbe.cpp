// style_probe [QT_OPTIONS]: prints "style=NAME", the style that the application object takes
// for this command line and environment.
#include <iostream>

#include <QStyle>

#include "platform/gui/Application.h"

int main(int argc, char* argv[]) {
    const platform::Application application(argc, argv);
    std::cout << "style=" << platform::Application::style()->name().toStdString() << '\n';
    return 0;
}
