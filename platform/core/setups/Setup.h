#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One way our users install a Windows game: Steam with Proton, Heroic, Lutris, Bottles, or a
// Wine prefix of its own. Each setup answers two questions from its own files: which games it
// has installed, and how a Windows program inside one of them starts. Other programs' files are
// read as data with a size cap; anything unexpected means "not this way".

// The user's folders that the setups look in, taken from the environment once for a whole
// question, so that every setup sees the same ones.
struct SetupPlaces {
    std::string home;        // $HOME
    std::string dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, else ~/.config
};
SetupPlaces CurrentSetupPlaces();

// A game a setup has installed.
struct InstalledGame {
    std::string folder;  // the game's folder, where "Rovalt.exe" lies or is looked for
    std::string setup;   // the setup as the user knows it: "Steam", "Heroic (GOG)", "Lutris", ...
    std::string name;    // the game's name there: "Rovalt", "rovalt", "~/.wine-rovalt"
    std::string prefix;  // its Wine prefix; empty while it has none yet
};

// How a Windows program starts: `program` runs with `arguments`, then the Windows program and
// its own arguments, with `environment` set over the inherited variables. A setup that knows
// the program but cannot start it says why in `failure` and leaves the rest empty; it never
// falls back to another setup's Wine.
struct WindowsStart {
    std::string program{};
    std::vector<std::string> arguments{};
    std::vector<std::pair<std::string, std::string>> environment{};
    std::string prefix{};   // the Wine prefix the program runs in, for the start log
    std::string failure{};  // the message for the user; empty when it can start
};

class Setup {
public:
    virtual ~Setup() = default;

    // The games this setup has installed, in a fixed order.
    virtual std::vector<InstalledGame> Games(const SetupPlaces& places) const = 0;

    // How the Windows program (an absolute path to an existing file) starts, when it lies in one
    // of this setup's games; nothing when it is not this setup's.
    virtual std::optional<WindowsStart> Start(const std::string& program,
                                              const SetupPlaces& places) const = 0;
};

// The setups in the order they are asked; the last, a plain prefix, answers for every program.
const std::vector<const Setup*>& Setups();

// The games of every setup, in the setups' order.
std::vector<InstalledGame> InstalledGames(const SetupPlaces& places);

}  // namespace platform
