#include "platform/gui/DesktopShell.h"

#include <cstdio>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/core/NativePath.h"
#include "platform/core/ShellPlan.h"

namespace platform {

namespace {

// Starts the planned program; false when it did not start. A plan with a Wine prefix sets
// WINEPREFIX over the inherited one; every other start inherits the environment unchanged.
bool StartDetached(const ShellPlan& plan, const std::string& directory) {
    QProcess process;
    process.setProgram(QString::fromStdString(plan.program));
    QStringList arguments;
    for (const std::string& argument : plan.arguments)
        arguments << QString::fromStdString(argument);
    process.setArguments(arguments);
    process.setWorkingDirectory(QString::fromStdString(NativePath(directory)));
    if (!plan.winePrefix.empty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WINEPREFIX", QString::fromStdString(plan.winePrefix));
        process.setProcessEnvironment(environment);
    }
    return process.startDetached();
}

}  // namespace

bool DesktopShell::Open(const std::string& /*operation*/, const std::string& file,
                        const std::string& parameters, const std::string& directory,
                        int /*showCommand*/) {
    ShellPlan plan = PlanOpen(file, parameters, directory);
    if (plan.failure.empty() && !StartDetached(plan, directory))
        plan.failure = ShellFailure(plan.subject, plan.program + " did not start");
    if (plan.failure.empty()) return true;
    std::fprintf(stderr, "shell open: %s\n", plan.failure.c_str());
    errors_.ShowError(ErrorBoxText(plan.failure));
    return false;
}

}  // namespace platform
