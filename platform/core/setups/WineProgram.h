#pragma once

#include <string>

#include "platform/core/setups/Setup.h"

namespace platform {

// What every setup whose Wine is a Wine program shares: the user's override and the message
// when there is no Wine at all.

// The Wine that $WINE names, as winetricks reads it: an absolute path to an executable file, or
// a name on the PATH. Empty when it names none.
std::string WineOverride();

// Why a program of the prefix (empty: of no prefix) cannot start without a Wine.
std::string NoWineFailure(const std::string& prefix);

// The start through a Wine program in the prefix: the override when there is one, else `wine`
// with the variables it needs besides WINEPREFIX. Without either, the start fails with
// NoWineFailure. An empty prefix leaves WINEPREFIX as it is.
WindowsStart WineProgramStart(const std::string& wine, const std::string& prefix,
                              const decltype(WindowsStart::environment)& wineNeeds = {});

// The folder of the runner NAME in RUNNERS; empty for a name that would lead out of it.
std::string RunnerFolder(const std::string& runners, const std::string& name);

}  // namespace platform
