#include "platform/core/DetachedStart.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

extern char** environ;

namespace platform {

namespace {

using Variables = std::vector<std::pair<std::string, std::string>>;  // name, value

// What a started program gets over the inherited environment: PWD names its working folder, as a
// shell that changed into it would have it, and the plan's variables are set.
Variables SetFor(const ShellPlan& plan, const std::string& directory) {
    Variables set;
    if (!directory.empty()) set.emplace_back("PWD", directory);
    set.insert(set.end(), plan.environment.begin(), plan.environment.end());
    return set;
}

// The inherited environment with the variables set over it, each variable exactly once. An
// inherited environment may name one twice, and programs differ in which they take (Wine's loader
// and getenv the first, a shell the last), so of twins only the first stays, as getenv has it.
std::vector<std::string> EnvironmentOf(const char* const* inherited, const Variables& set) {
    std::vector<std::string> entries;
    std::unordered_set<std::string_view> names;
    for (const auto& [name, value] : set)
        if (names.insert(name).second)
            entries.push_back(std::string(name).append("=").append(value));
    for (const char* const* entry = inherited; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (names.insert(text.substr(0, text.find('='))).second) entries.emplace_back(text);
    }
    return entries;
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

// posix_spawn's answer: 0 with the process id, or why the system refused to start the program.
int Spawn(const ShellPlan& plan, const std::string& directory, int output, pid_t& pid) {
    std::vector<std::string> arguments{plan.program};
    arguments.insert(arguments.end(), plan.arguments.begin(), plan.arguments.end());
    std::vector<std::string> environment = EnvironmentOf(environ, SetFor(plan, directory));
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
    return posix_spawn(&pid, plan.program.c_str(), &settings.actions, &settings.attributes,
                       argv.data(), envp.data());
}

}  // namespace

pid_t StartDetached(const ShellPlan& plan, const std::string& directory, int output) {
    pid_t pid = -1;
    const int failure = Spawn(plan, directory, output, pid);
    if (failure == 0) return pid;
    errno = failure;  // once Spawn has freed its settings, which may change errno
    return -1;
}

}  // namespace platform
