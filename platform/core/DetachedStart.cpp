#include "platform/core/DetachedStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// The launcher's environment with the plan's variables set over it.
std::vector<std::string> EnvironmentFor(const ShellPlan& plan) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        const std::string_view name = entry.substr(0, entry.find('='));
        if (std::none_of(plan.environment.begin(), plan.environment.end(),
                         [&](const auto& set) { return set.first == name; }))
            variables.emplace_back(entry);
    }
    for (const auto& [name, value] : plan.environment)
        variables.push_back(std::string(name).append(1, '=').append(value));
    return variables;
}

// The pointers execve takes, into strings that outlive the call.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

}  // namespace

pid_t StartDetached(const ShellPlan& plan, const std::string& directory, int output) {
    std::vector<std::string> arguments{plan.program};
    arguments.insert(arguments.end(), plan.arguments.begin(), plan.arguments.end());
    std::vector<std::string> environment = EnvironmentFor(plan);
    SpawnSettings settings;
    posix_spawn_file_actions_addopen(&settings.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&settings.actions, output, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&settings.actions, output, STDERR_FILENO);
    }
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&settings.actions, directory.c_str());
    // The default signal actions too: the launcher's ignored ones would be the program's.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&settings.attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&settings.attributes, &none);
    posix_spawnattr_setflags(&settings.attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);
    pid_t pid = -1;
    const int failure = posix_spawn(&pid, plan.program.c_str(), &settings.actions,
                                    &settings.attributes, argv.data(), envp.data());
    if (failure == 0) return pid;
    errno = failure;
    return -1;
}

}  // namespace platform
