#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// What a desktop open request comes to: the program to start detached in the working folder, its
// arguments, the variables it gets over the inherited ones and the Wine prefix it runs in, or why
// the request cannot be carried out. Deciding is kept apart from starting, as SDL keeps its URL
// opener's front apart from each system's backend, so that every decision can be checked without
// starting a process.
struct ShellPlan {
    std::string subject{};  // the file as it was found, or the name asked for
    std::string program{};  // empty when the request cannot be carried out
    std::vector<std::string> arguments{};
    std::vector<std::pair<std::string, std::string>> environment{};  // set over the inherited
    std::string winePrefix{};  // the prefix the program runs in, for its log; empty: Wine's choice
    bool throughWine{false};   // the program is the game's Wine, which runs the subject
    std::string failure{};  // the message for the user; empty when the request can be carried out
};

// Decides the open request for a file or a URL:
//  1. a URL (mailto:, http:, https:) goes unchanged to the desktop's URL handler, xdg-open;
//  2. otherwise the file is looked up in the working folder through NativePath, then with ".exe"
//     appended, as the Windows shell does; only a file counts, never a folder;
//  3. a native program (an ELF file or a "#!" script, with the execute bit) starts itself, the
//     parameters split at blanks as its arguments: no text ever passes through a command shell;
//  4. a ".exe" program starts the same way as its game's setup starts it: the first of Setups()
//     to answer for it decides (setups/Setup.h); a setup that cannot start it says why;
//  5. anything else is a document and opens with the desktop's association, xdg-open, whatever
//     its execute bit (on NTFS and exFAT drives every file has one).
ShellPlan PlanOpen(const std::string& file, const std::string& parameters,
                   const std::string& directory);

// The name of what a plan starts: the Windows program's own ("editor.exe"), not its Wine's; for
// documents and links, the opener's ("xdg-open").
std::string StartedName(const ShellPlan& plan);

// The message for an open request that failed.
std::string ShellFailure(const std::string& subject, const std::string& reason);

}  // namespace platform
