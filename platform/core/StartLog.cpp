#include "platform/core/StartLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/core/Files.h"

namespace platform {

namespace {

constexpr off_t kTailBytes = 4096;

// The word as a POSIX shell would take it back: plain, or in single quotes.
std::string ShellWord(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/._-+=:,@%").find(c) != std::string_view::npos;
    });
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}

// The prefix a Windows program runs in when the game has none of its own: Wine's choice.
std::string InheritedPrefix() {
    const char* inherited = std::getenv("WINEPREFIX");
    return inherited != nullptr && inherited[0] != '\0' ? std::string(inherited) + " (inherited)"
                                                        : "Wine's default, ~/.wine";
}

// Proton's script is the one program that runs a Windows program through a verb.
bool IsProtonStart(const ShellPlan& plan) {
    return !plan.arguments.empty() && plan.arguments.front() == "runinprefix";
}

bool WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Moves a log grown past the limit aside, over the older one. Only a regular file: what a link
// points to is no log of ours, and rename replaces a link at the older name, never its target.
void Rotate(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size > kStartLogLimit)
        std::rename(path.c_str(), (path + ".1").c_str());
}

const char* KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symlink";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

// Why what lies at the path can be no log; empty for a regular file or nothing.
std::string NotALog(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return {};
    return std::string("it is ") + KindOf(status.st_mode) + ", not a regular file";
}

bool IsRegularFile(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// The log, opened to append, or -1 with the reason. Only a regular file is a log: the open follows
// no link and waits for no FIFO's reader, should one take the file's place meanwhile, so nothing
// there can have the output written elsewhere or stop the start.
int OpenLog(const std::string& path, std::string& failure) {
    failure = NotALog(path);
    if (!failure.empty()) return -1;
    const int descriptor = open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (descriptor >= 0 && IsRegularFile(descriptor)) return descriptor;
    failure = descriptor < 0 ? std::strerror(errno) : "it is not a regular file";
    if (descriptor >= 0) close(descriptor);
    return -1;
}

}  // namespace

StartLog::StartLog(const std::string& folder, const ShellPlan& plan, const std::string& directory)
    : path_(folder + "/" + StartedName(plan) + ".log") {
    if (folder.empty()) {
        failure_ = "no folder for it (neither XDG_STATE_HOME nor HOME is an absolute path)";
        return;
    }
    std::string reason = CreateFolders(folder);
    if (reason.empty()) {
        Rotate(path_);
        descriptor_ = OpenLog(path_, reason);
    }
    if (descriptor_ >= 0 && !WriteAll(descriptor_, StartHeader(plan, directory))) {
        reason = std::strerror(errno);
        close(descriptor_);
        descriptor_ = -1;
    }
    if (descriptor_ < 0) {
        failure_ = "cannot write \"" + path_ + "\": " + reason;
        return;
    }
    outputStart_ = lseek(descriptor_, 0, SEEK_CUR);
}

StartLog::~StartLog() {
    if (descriptor_ >= 0) close(descriptor_);
}

std::string StartHeader(const ShellPlan& plan, const std::string& directory) {
    std::string command = ShellWord(plan.program);
    for (const std::string& argument : plan.arguments) command += ' ' + ShellWord(argument);
    std::string header = "==== " + Now() + " started " + StartedName(plan) +
                         "\ncommand: " + command + "\nfolder: " + directory + '\n';
    if (plan.throughWine)
        header += (IsProtonStart(plan) ? "proton: " : "wine: ") + plan.program +
                  "\nprefix: " + (plan.winePrefix.empty() ? InheritedPrefix() : plan.winePrefix) +
                  '\n';
    // As shell assignments, so that "env" with them before the command runs it again.
    for (const auto& [name, value] : plan.environment)
        header += "env: " + name + '=' + ShellWord(value) + '\n';
    return header;
}

std::string LastLines(const std::string& path, off_t from, int count) {
    // Whatever took the log's place since is not read, nor waited for.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file < 0) return {};
    if (!IsRegularFile(file)) {
        close(file);
        return {};
    }
    const off_t end = lseek(file, 0, SEEK_END);
    const off_t start = std::max(from, end - kTailBytes);
    std::string text(static_cast<size_t>(std::max(end - start, off_t{0})), '\0');
    const ssize_t got = pread(file, text.data(), text.size(), start);
    close(file);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (start > from) text.erase(0, std::min(text.find('\n') + 1, text.size()));  // a cut line
    while (!text.empty() && text.back() == '\n') text.pop_back();
    size_t begin = text.size();
    for (int lines = 0; lines < count; ++lines) {
        const size_t newline = begin == 0 ? std::string::npos : text.rfind('\n', begin - 1);
        if (newline == std::string::npos) return text;
        begin = newline;
    }
    return text.substr(begin + 1);
}

}  // namespace platform
