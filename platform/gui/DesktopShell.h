#pragma once

#include <chrono>

#include <QObject>

#include "platform/core/ShellPlan.h"
#include "platform/gui/ErrorDisplay.h"
#include "platform/gui/Shell.h"

namespace platform {

// The open request on a Linux desktop: PlanOpen decides, this starts the program it names,
// detached in the working folder as it is on disk, a Windows program with WINEPREFIX set to its
// prefix. The operation and the show command have no say here: every start shows its window
// normally. A request that cannot be carried out, a start the system refuses included, is shown
// in the error box with the file and the reason, printed on stderr, and answered with false.
//
// The started program writes its output to its log, "NAME.log" in the logs folder (StartLog.h).
// Nothing waits for it; when it ends within the failed-start bound with a failure status or by a
// signal, the error box says so with the last lines of its output and names the log. A log that
// cannot be written leaves the start be and is said once on stderr.
class DesktopShell : public Shell {
public:
    // A program that fails within this time of its start failed to start, as far as the user can
    // tell; a later failure is its own business.
    static constexpr std::chrono::seconds kFailedStartBound{5};

    explicit DesktopShell(ErrorDisplay& errors,
                          std::chrono::milliseconds failedStartBound = kFailedStartBound)
        : errors_(errors), failedStartBound_(failedStartBound) {}

    bool Open(const std::string& operation, const std::string& file, const std::string& parameters,
              const std::string& directory, int showCommand) override;

private:
    // Starts the planned program with its log and watches its end. Returns why the system refused
    // to start it, in the system's words ("Exec format error"); empty when it started.
    std::string Start(const ShellPlan& plan, const std::string& folder);

    ErrorDisplay& errors_;
    std::chrono::milliseconds failedStartBound_;
    QObject watches_;  // the exit watches of the programs started
    bool logFailureSaid_ = false;
};

// "$XDG_STATE_HOME/rovalt-editor-starter", XDG_STATE_HOME defaulting to ~/.local/state.
std::string StartLogFolder();

}  // namespace platform
