#pragma once

#include <sys/types.h>

#include <string>

#include "platform/core/ShellPlan.h"

namespace platform {

// Starts the planned program in the folder (the launcher's when empty), in a session of its own, so
// that neither the launcher's end nor its terminal's takes it along. It gets the launcher's
// environment with PWD set to the folder and the plan's variables set over it, each variable
// exactly once. Its standard input is /dev/null, its standard output and error go to
// `output`, or stay the launcher's when that is -1: never a pipe, which would break when the
// launcher ends. Returns the process id, or -1 with errno set when it did not start.
pid_t StartDetached(const ShellPlan& plan, const std::string& directory, int output);

}  // namespace platform
