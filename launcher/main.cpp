#include <iostream>
#include <memory>

#include "info/DesktopIdentity.h"
#include "info/Help.h"
#include "launcher/CommandLine.h"
#include "launcher/EditorStarter.h"
#include "launcher/Location.h"
#include "platform/gui/Application.h"
#include "platform/gui/ArchiveQt.h"
#include "platform/gui/DesktopDialogs.h"
#include "platform/gui/DesktopFileWatcher.h"
#include "platform/gui/DesktopShell.h"
#include "platform/gui/Fonts.h"

// EditorStarter [GAME_FOLDER]
int main(int argc, char* argv[]) {
    if (const auto status = AnswerHelpOrVersion(argc, argv, std::cout)) return *status;
    platform::UseArchivePlugins();
    platform::Application Application(argc, argv);  // takes Qt's own options out of argv
    const char* gameFolder = nullptr;
    if (!ReadArguments(argc, argv, gameFolder, std::cerr)) return kUsageError;
    Application.SetTitle("Rovalt Editor Starter");
    info::SetDesktopIdentity();
    platform::InstallFontSubstitutes();
    RememberedLocation remembered;
    EnterStartFolder(gameFolder, remembered, UsualPlaces());
    platform::DesktopShell shell(Application);
    platform::DesktopDialogs dialogs;
    platform::DesktopFileWatcher watcher;
    TForm1 Form1(shell, dialogs, Application, remembered, watcher);
    Form1.SetAboutBox([&] { return std::make_unique<TAboutBox>(shell, Application, &Form1); });
    Application.Run(Form1);
    return 0;
}
