#include "launcher/CommandLine.h"

#include <string_view>

#include "info/Version.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: EditorStarter [GAME_FOLDER]\n"
    "Starts the Rovalt track editor with the right command line.\n"
    "\n"
    "GAME_FOLDER is the folder that holds Rovalt.exe. Without it, the starter takes the current\n"
    "folder when that holds Rovalt.exe, else the last game folder it was used with, else the\n"
    "newest game it finds in the usual Wine folders of your home.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Qt's own options, such as -style NAME, are taken too. See EditorStarter(1).\n";

void UsageError(std::ostream& err, std::string_view what, std::string_view argument) {
    err << "EditorStarter: " << what << ": " << argument << " (see EditorStarter --help)\n";
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            out << kUsage;
            return 0;
        }
        if (argument == "--version") {
            out << "EditorStarter (Rovalt Editor Starter) " << info::ProgramVersion << '\n';
            return 0;
        }
    }
    return std::nullopt;
}

bool ReadArguments(int argc, const char* const* argv, const char*& gameFolder, std::ostream& err) {
    gameFolder = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with('-')) {
            UsageError(err, "unknown option", argument);
            return false;
        }
        if (gameFolder != nullptr) {
            UsageError(err, "a second game folder", argument);
            return false;
        }
        gameFolder = argv[i];
    }
    return true;
}
