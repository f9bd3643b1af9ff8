/*
 * Carries out open requests by planning them, starting the named program detached, and reporting a
 * failure both on stderr and in the error box. Open reports what is known immediately: a failed
 * plan or a start the system refuses. A program that does start is handed to an exit watch, whose
 * callback may raise a second, later report after Open has already returned true.
 */
#include "platform/gui/DesktopShell.h"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/core/DetachedStart.h"
#include "platform/core/Environment.h"
#include "platform/core/NativePath.h"
#include "platform/core/ShellPlan.h"
#include "platform/core/StartLog.h"
#include "platform/gui/ExitWatch.h"

namespace platform {

namespace {

constexpr int kShownLines = 10;

bool Failed(int status) {
    return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

// Why a program ended, in the user's words.
std::string HowItEnded(int status) {
    // Called after Failed has accepted the status, so a status that is not a signal is a nonzero
    // exit.
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return ", killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ").";
    }
    return " with exit status " + std::to_string(WEXITSTATUS(status)) + ".";
}

std::string EndedAtOnce(const std::string& name, int status, const std::string& logPath,
                        off_t outputStart) {
    std::string text = "\"" + name + "\" ended at once" + HowItEnded(status);
    // The full stop is left off because ErrorBoxText appends one after a letter; the stderr line
    // goes without it.
    if (logPath.empty()) return text + " Its output was not logged";
    const std::string lines = LastLines(logPath, outputStart, kShownLines);
    text += lines.empty() ? " It wrote nothing." : " Its last output:\n" + lines + "\n";
    return text + "\nThe whole output is in the log \"" + logPath + "\"";
}

}  // namespace

std::string StartLogFolder() {
    const std::string state = StateHome();
    return state.empty() ? state : state + "/rovalt-editor-starter";
}

bool DesktopShell::Open(const std::string& /*operation*/, const std::string& file,
                        const std::string& parameters, const std::string& directory,
                        int /*showCommand*/) {
    ShellPlan plan = PlanOpen(file, parameters, directory);
    if (plan.failure.empty()) {
        const std::string refused = Start(plan, NativePath(directory));
        // A refusal is stored in the plan, so it takes the same reporting path below as a request
        // that could not be planned.
        if (!refused.empty())
            plan.failure = ShellFailure(plan.subject, plan.program + " did not start: " + refused);
    }
    if (plan.failure.empty()) return true;
    std::fprintf(stderr, "shell open: %s\n", plan.failure.c_str());
    errors_.ShowError(ErrorBoxText(plan.failure));
    return false;
}

std::string DesktopShell::Start(const ShellPlan& plan, const std::string& folder) {
    const StartLog log(StartLogFolder(), plan, folder);
    if (!log.Failure().empty() && !logFailureSaid_) {
        std::fprintf(stderr, "start log: %s; started programs write to stderr\n",
                     log.Failure().c_str());
        logFailureSaid_ = true;
    }
    const pid_t child = StartDetached(plan, folder, log.Descriptor());
    if (child < 0) return std::strerror(errno);
    const auto started = std::chrono::steady_clock::now();
    // An empty path tells EndedAtOnce that there is no log to quote.
    const std::string logPath = log.Descriptor() >= 0 ? log.Path() : "";
    // The callback runs after this function has returned, so it holds copies of the name, path and
    // offset. The watch hangs on watches_, a member, because the callback also uses this.
    new ExitWatch(
        child,
        [this, name = StartedName(plan), logPath, from = log.OutputStart(), started](int status) {
            // With the default bound of 5 seconds, exit status 1 after 2 seconds is reported; the
            // same status after 6 seconds, or status 0 at any time, is not.
            if (!Failed(status) || std::chrono::steady_clock::now() - started > failedStartBound_)
                return;
            const std::string text = EndedAtOnce(name, status, logPath, from);
            std::fprintf(stderr, "shell open: %s\n", text.c_str());
            errors_.ShowError(ErrorBoxText(text));
        },
        &watches_);
    return {};
}

}  // namespace platform
