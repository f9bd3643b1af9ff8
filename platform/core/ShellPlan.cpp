/*
 * Decides what an open request comes to and returns it as a ShellPlan, without starting a process.
 * PlanOpen tests the request in a fixed order: a URL first, then a file found on disk, which is
 * taken as a native program, a Windows program or a document. The helpers fill in the plan for
 * each case. A request that cannot be carried out comes back as a plan too, with its message in
 * failure and program left empty.
 */
#include "platform/core/ShellPlan.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/core/NativePath.h"
#include "platform/core/Text.h"
#include "platform/core/setups/Setup.h"
#include "platform/core/setups/WineProgram.h"

namespace platform {

namespace {

constexpr const char* kNoOpener = "no program to open it with (xdg-open is missing)";

// The colon is part of the comparison, so "http:" does not cover "https:" and both are listed. A
// name shorter than a scheme yields a shorter piece, which never matches.
bool IsUrl(std::string_view file) {
    for (const std::string_view scheme : {"mailto:", "http:", "https:"})
        if (SameTextIgnoringCase(file.substr(0, scheme.size()), scheme)) return true;
    return false;
}

bool IsWindowsProgram(const std::string& path) {
    return EndsWithIgnoringCase(path, ".exe") && FileExists(path);
}

// An ELF file or a "#!" script with the execute bit.
bool IsNativeProgram(const std::string& path) {
    if (!IsExecutableFile(path)) return false;
    char start[4] = {};
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    const ssize_t count = read(file, start, sizeof start);
    close(file);
    // A failed read leaves an empty view, which matches neither mark; a file of just two bytes can
    // still match "#!".
    const std::string_view magic(start, count > 0 ? static_cast<size_t>(count) : 0);
    return magic.starts_with("\177ELF") || magic.starts_with("#!");
}

// A relative name lies in the working folder.
std::string InFolder(const std::string& file, const std::string& directory) {
    const bool absolute = file.starts_with(PathDelim) || file.starts_with('\\');
    return absolute || directory.empty() ? file : directory + PathDelim + file;
}

// The file, or the file with ".exe" appended; empty when neither is there. A folder never stands
// in for a program: "ROVALT/" beside "Rovalt.exe" is passed over.
std::string Resolve(const std::string& path) {
    for (const std::string& candidate : {NativePath(path), NativePath(path + ".exe")})
        if (FileExists(candidate)) return candidate;
    return {};
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const size_t blank = std::min(text.find(' '), text.size());
        if (blank != 0) words.emplace_back(text.substr(0, blank));
        // The last word has no blank after it, so blank equals the size and the step is capped
        // there. With two blanks between "a" and "b", the empty piece between them is dropped
        // above.
        text.remove_prefix(std::min(blank + 1, text.size()));
    }
    return words;
}

ShellPlan Failed(const std::string& subject, const std::string& reason) {
    return {.subject = subject, .failure = ShellFailure(subject, reason)};
}

// A request carried out by a helper program from the PATH.
ShellPlan Through(const char* helper, const std::string& subject,
                  std::vector<std::string> arguments, const std::string& missing) {
    std::string program = FindProgram(helper);
    if (program.empty()) return Failed(subject, missing);
    return {.subject = subject, .program = std::move(program), .arguments = std::move(arguments)};
}

// A Windows program starts as the first setup that answers for it starts it.
ShellPlan ThroughSetup(const std::string& program, std::vector<std::string> arguments) {
    const SetupPlaces places = CurrentSetupPlaces();
    for (const Setup* setup : Setups()) {
        std::optional<WindowsStart> start = setup->Start(program, places);
        // No value means this setup does not answer for the program, so the next is asked. A
        // failure from one that does answer ends the search.
        if (!start) continue;
        if (!start->failure.empty()) return Failed(program, start->failure);
        // Both inserts go to the front, so the program has to go in first: start arguments
        // {"run"}, program "a.exe" and parameters {"-x"} end up as run, a.exe, -x.
        arguments.insert(arguments.begin(), program);
        arguments.insert(arguments.begin(), start->arguments.begin(), start->arguments.end());
        return {.subject = program,
                .program = std::move(start->program),
                .arguments = std::move(arguments),
                .environment = std::move(start->environment),
                .winePrefix = std::move(start->prefix),
                .throughWine = true};
    }
    return Failed(program, NoWineFailure(""));  // the plain prefix answers for every program
}

}  // namespace

std::string StartedName(const ShellPlan& plan) {
    const std::string& started = plan.throughWine ? plan.subject : plan.program;
    // Without a delimiter rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
    return started.substr(started.rfind(PathDelim) + 1);
}

std::string ShellFailure(const std::string& subject, const std::string& reason) {
    return "Cannot open \"" + subject + "\": " + reason;
}

ShellPlan PlanOpen(const std::string& file, const std::string& parameters,
                   const std::string& directory) {
    // Tested before the folder is joined on, which would change the URL.
    if (IsUrl(file)) return Through("xdg-open", file, {file}, kNoOpener);
    const std::string asked = InFolder(file, directory);
    const std::string path = Resolve(asked);
    if (path.empty()) return Failed(asked, "no such file");
    std::vector<std::string> arguments = SplitAtBlanks(parameters);
    // Comes before the ".exe" test, so an executable ELF file or script with that ending starts
    // itself, without Wine.
    if (IsNativeProgram(path))
        return {.subject = path, .program = path, .arguments = std::move(arguments)};
    if (IsWindowsProgram(path)) return ThroughSetup(path, std::move(arguments));
    return Through("xdg-open", path, {path}, kNoOpener);
}

}  // namespace platform
