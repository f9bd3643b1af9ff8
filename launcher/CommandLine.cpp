/*
 * Splits the command line at the first "--" and answers or checks it in stages. Help and version
 * are looked for first; then Qt may take its own options out through the count and array lent to
 * it; what remains is read as at most one game folder. Both readers go by that count, so they see
 * what is left at the time of the call.
 */
#include "launcher/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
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
    "  --         end of the options: what follows is the game folder, even if it begins with -\n"
    "\n"
    "Qt's own options, such as -style NAME, are taken too. See EditorStarter(1).\n";

constexpr std::string_view kEndOfOptions = "--";

void UsageError(std::ostream& err, std::string_view what, std::string_view argument) {
    err << "EditorStarter: " << what << ": " << argument << " (see EditorStarter --help)\n";
}

// Writes the answer out in full; a failure, a full disk or a closed pipe, is said on err.
int Answer(std::ostream& out, std::ostream& err, std::string_view what, std::string_view text) {
    // Cleared so that an older error is not reported as the reason. A stream can fail without
    // setting errno, and then the message gives no reason.
    errno = 0;
    // The flush forces the text out now; without it a full disk might show only after the check.
    out << text << std::flush;
    if (out) return 0;
    err << "EditorStarter: cannot write the " << what;
    if (errno != 0) err << ": " << std::strerror(errno);
    err << '\n';
    return kWriteError;
}

}  // namespace

CommandLine::CommandLine(int argc, char** argv) {
    char** const end = argv + std::max(argc, 0);
    // The search starts behind the program's name; with an argc of 0 the range is empty. For
    // "EditorStarter -style x -- -loop" the options become the first three arguments and the
    // folder "-loop"; the "--" itself goes into neither list.
    char** const endOfOptions =
        std::find_if(argv + std::min(argc, 1), end,
                     [](const char* argument) { return argument == kEndOfOptions; });
    options_.assign(argv, endOfOptions);
    // Counted before the null is added, so count and array relate as argc and argv do.
    optionCount_ = static_cast<int>(options_.size());
    options_.push_back(nullptr);
    if (endOfOptions != end) folders_.assign(endOfOptions + 1, end);
}

std::optional<int> CommandLine::AnswerHelpOrVersion(std::ostream& out, std::ostream& err) const {
    for (int i = 1; i < optionCount_; ++i) {
        const std::string_view argument = options_[i];
        if (argument == "--help") return Answer(out, err, "help", kUsage);
        if (argument == "--version")
            return Answer(out, err, "version",
                          std::string("EditorStarter (Rovalt Editor Starter) ")
                              .append(info::ProgramVersion)
                              .append("\n"));
    }
    return std::nullopt;
}

bool CommandLine::ReadArguments(const char*& gameFolder, std::ostream& err) const {
    // After a failure this may still hold the first folder, so callers go by the return value.
    gameFolder = nullptr;
    const auto take = [&](const char* folder) {
        if (gameFolder != nullptr) {
            UsageError(err, "a second game folder", folder);
            return false;
        }
        gameFolder = folder;
        return true;
    };
    for (int i = 1; i < optionCount_; ++i) {
        if (std::string_view(options_[i]).starts_with('-')) {
            UsageError(err, "unknown option", options_[i]);
            return false;
        }
        if (!take(options_[i])) return false;
    }
    // The same check as above, so one folder before "--" and one after it are two. It stops at the
    // first refusal, which keeps the error to one line, and gives true when there are none.
    return std::all_of(folders_.begin(), folders_.end(), take);
}
