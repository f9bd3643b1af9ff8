/*
 * Starts the program: help, version and usage errors end it before the main window exists, and
 * otherwise the objects the window borrows are built first and the window runs last.
 * EnterStartFolder sets the current folder, from which the window takes its location, so it has to
 * come before Form1.
 */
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

// EditorStarter [OPTION]... [--] [GAME_FOLDER]
int main(int argc, char* argv[]) {
    CommandLine commandLine(argc, argv);
    if (const auto status = commandLine.AnswerHelpOrVersion(std::cout, std::cerr)) return *status;
    // Takes Qt's own options out of those before "--".
    platform::Application Application = [&] {
        // Lives until the application is constructed: the returned object is built directly in the
        // outer variable, and only then is this one destroyed.
        const platform::ArchivePlugins archivePlugins;
        return platform::Application(commandLine.QtArgc(), commandLine.QtArgv());
    }();
    const char* gameFolder = nullptr;
    if (!commandLine.ReadArguments(gameFolder, std::cerr)) return kUsageError;
    Application.SetTitle("Rovalt Editor Starter");
    info::SetDesktopIdentity();
    platform::InstallFontSubstitutes();
    RememberedLocation remembered;
    EnterStartFolder(gameFolder, remembered, UsualPlaces());
    platform::DesktopShell shell(Application);
    platform::DesktopDialogs dialogs;
    platform::DesktopFileWatcher watcher;
    TForm1 Form1(shell, dialogs, Application, remembered, watcher);
    // The lambda captures locals by reference; they stay alive because Run returns before main
    // leaves.
    Form1.SetAboutBox([&] { return std::make_unique<TAboutBox>(shell, Application, &Form1); });
    Application.Run(Form1);
    return 0;
}
