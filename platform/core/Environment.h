#pragma once

#include <string>
#include <vector>

namespace platform {

// The variable's value when it is an absolute path; empty when it is unset, empty or relative,
// as the XDG base folders count only absolute paths.
std::string AbsoluteVariable(const char* name);

// The XDG base folders: $XDG_DATA_HOME, else ~/.local/share; $XDG_CONFIG_HOME, else ~/.config;
// $XDG_STATE_HOME, else ~/.local/state. Empty when neither the variable nor HOME is an absolute
// path.
std::string DataHome();
std::string ConfigHome();
std::string StateHome();

// True for a regular file that this process may run.
bool IsExecutableFile(const std::string& path);

// The absolute folders of the colon-separated list the variable holds, as PATH holds them, in its
// order. An empty or relative entry is passed over: it would name the current folder of the moment.
std::vector<std::string> AbsoluteFolders(const char* variable);

// The executable file of that name in the first folder of the PATH that holds one; empty when
// there is none. Only its absolute folders count (AbsoluteFolders).
std::string FindProgram(const std::string& name);

}  // namespace platform
