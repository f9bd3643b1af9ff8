#pragma once

#include <optional>
#include <ostream>

// EditorStarter [GAME_FOLDER], with --help and --version. Qt's own options (-style, -platform,
// ...) are taken out of the command line by the application object.

// Usage errors end the program with this status.
inline constexpr int kUsageError = 2;

// --help or --version anywhere on the command line: prints the usage or the version to out and
// returns the exit status, 0. Read before the application object is made: neither needs a display.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::ostream& out);

// Reads the arguments that Qt left: gameFolder becomes the one folder given, or nullptr. An option
// that Qt did not take, or a second folder, is a usage error: one line to err, and false.
bool ReadArguments(int argc, const char* const* argv, const char*& gameFolder, std::ostream& err);
