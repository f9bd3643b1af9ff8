#pragma once

#include <optional>
#include <ostream>
#include <vector>

// EditorStarter [OPTION]... [--] [GAME_FOLDER], with --help and --version. Qt's own options
// (-style, -platform, ...) are taken out of the command line by the application object. "--" ends
// the options: what follows it is a folder, whatever it begins with, for Qt too.

// Usage errors end the program with this status.
inline constexpr int kUsageError = 2;
// A failed write of the help or the version ends it with this one.
inline constexpr int kWriteError = 1;

class CommandLine {
public:
    CommandLine(int argc, char** argv);

    // What the application object takes its own options out of: the program's name and the
    // options, the arguments before "--". It keeps both, so they live as long as this does.
    int& QtArgc() { return optionCount_; }
    char** QtArgv() { return options_.data(); }

    // --help or --version among the options: prints the usage or the version to out and returns
    // the exit status, 0, or kWriteError when out cannot take it, with one line to err. Asked
    // before the application object is made: neither needs a display.
    std::optional<int> AnswerHelpOrVersion(std::ostream& out, std::ostream& err) const;

    // Reads the arguments that Qt left, and those after "--": gameFolder becomes the one folder
    // given, or nullptr. An option that Qt did not take, or a second folder, is a usage error: one
    // line to err, and false.
    bool ReadArguments(const char*& gameFolder, std::ostream& err) const;

private:
    std::vector<char*> options_;  // the program's name and the options, then a null
    int optionCount_ = 0;         // how many of them Qt left
    std::vector<char*> folders_;  // the arguments after "--"
};
