#include "info/Help.h"
#include "launcher/EditorStarter.h"
#include "platform/gui/Application.h"
#include "platform/gui/DesktopDialogs.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/Fonts.h"

int main(int argc, char* argv[]) {
    platform::Application Application(argc, argv);
    Application.SetTitle("Rovalt Editor Starter");
    platform::InstallFontSubstitutes();
    platform::DesktopShell shell(Application);
    platform::DesktopDialogs dialogs;
    TForm1 Form1(shell, dialogs, Application);
    TAboutBox AboutBox(shell, Application, &Form1);
    Form1.SetAboutBox(AboutBox);
    Application.Run(Form1);
    return 0;
}
