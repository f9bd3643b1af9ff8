#pragma once

#include <string>
#include <utility>

#include "launcher/GameSearch.h"

// The game executable of a folder: "Rovalt.exe" in it.
std::string GameExecutable(const std::string& folder);
// A game folder is a folder that holds "Rovalt.exe".
bool HoldsTheGame(const std::string& folder);

// The last location that held the game, kept between runs in one small file of one line.
class RememberedLocation {
public:
    // "$XDG_CONFIG_HOME/rovalt-editor-starter/location", XDG_CONFIG_HOME defaulting to ~/.config.
    static std::string DefaultFile();

    explicit RememberedLocation(std::string file = DefaultFile()) : file_(std::move(file)) {}

    // The folder kept in the file; empty when the file is missing or cannot be read.
    std::string Read() const;
    // Keeps the folder unless the file holds it already. A file kept as a symlink stays one: what
    // it leads to is written. A file that cannot be written is reported once on stderr; the
    // program goes on without it.
    void Write(const std::string& folder);

private:
    std::string file_;
    bool reported_ = false;
};

// The usual places of the home folder that $HOME and $XDG_DATA_HOME name.
GameSearch UsualPlaces();

// Makes the folder the program starts in the current folder, where the main window takes its
// location from: the folder given on the command line (the counterpart of a shortcut's "Start
// in"); else the current folder when it holds the game; else the remembered location while it
// still holds the game; else the newest game in the usual places; else the current folder. The
// folder is entered by a tidy name (TidyPath), which $PWD then carries. A folder that cannot be
// entered is reported on stderr and does not stop the start.
void EnterStartFolder(const char* argument, const RememberedLocation& remembered,
                      const GameSearch& usualPlaces);
