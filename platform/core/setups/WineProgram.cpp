/*
 * Builds the start of a Windows program through a Wine program, or a failure whose text tells the
 * user how to get Wine. WineProgramStart asks WineOverride first and falls back on its caller's
 * Wine only when that gives nothing. RunnerFolder stands apart and only checks a name before
 * joining it to a path.
 */
#include "platform/core/setups/WineProgram.h"

#include <cstdlib>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"

namespace platform {

std::string WineOverride() {
    const char* const variable = std::getenv("WINE");
    // getenv gives null for an unset variable, which a std::string cannot be made from; unset and
    // empty then count the same.
    const std::string named = variable ? variable : "";
    if (named.empty()) return {};
    if (named.find(PathDelim) == named.npos) return FindProgram(named);
    // A relative path with a slash, such as bin/wine, gives an empty result.
    return named.front() == PathDelim && IsExecutableFile(named) ? named : std::string();
}

std::string NoWineFailure(const std::string& prefix) {
    const std::string where = prefix.empty() ? "" : " in the Wine prefix \"" + prefix + "\"";
    return "Wine is needed to start it" + where +
           ", and none was found. Install Debian's \"wine\" package (sudo apt install wine) or "
           "name one in the WINE variable, as in WINE=/path/to/wine";
}

WindowsStart WineProgramStart(const std::string& wine, const std::string& prefix,
                              const decltype(WindowsStart::environment)& wineNeeds) {
    const std::string overriding = WineOverride();
    const bool overridden = !overriding.empty();
    if (!overridden && wine.empty()) return {.failure = NoWineFailure(prefix)};
    WindowsStart start{.program = overridden ? overriding : wine, .prefix = prefix};
    if (!prefix.empty()) start.environment.emplace_back("WINEPREFIX", prefix);
    // The user's own Wine finds its own libraries.
    if (!overridden)
        start.environment.insert(start.environment.end(), wineNeeds.begin(), wineNeeds.end());
    return start;
}

std::string RunnerFolder(const std::string& runners, const std::string& name) {
    // What passes is a single path component, so "../x" and "a/b" are refused; whether the folder
    // exists is not checked.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != name.npos)
        return {};
    return runners + PathDelim + name;
}

}  // namespace platform
