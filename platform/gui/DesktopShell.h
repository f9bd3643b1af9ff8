#pragma once

#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Shell.h"

namespace platform {

// The open request on a Linux desktop: PlanOpen decides, this starts the program it names,
// detached in the working folder as it is on disk, a Windows program with WINEPREFIX set to its
// prefix. The operation and the show command have no say here: every start shows its window
// normally. A request that cannot be carried out is shown in the error box with the file and the
// reason, printed as one line on stderr, and answered with false.
class DesktopShell : public Shell {
public:
    explicit DesktopShell(ErrorDisplay& errors) : errors_(errors) {}

    bool Open(const std::string& operation, const std::string& file, const std::string& parameters,
              const std::string& directory, int showCommand) override;

private:
    ErrorDisplay& errors_;
};

}  // namespace platform
