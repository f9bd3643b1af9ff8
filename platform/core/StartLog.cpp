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

bool WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Moves a log grown past the limit aside, over the older one.
void Rotate(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && status.st_size > kStartLogLimit)
        std::rename(path.c_str(), (path + ".1").c_str());
}

}  // namespace

StartLog::StartLog(const std::string& folder, const ShellPlan& plan, const std::string& directory)
    : path_(folder + "/" + StartedName(plan) + ".log") {
    if (folder.empty()) {
        failure_ = "no folder for it (neither XDG_STATE_HOME nor HOME is an absolute path)";
        return;
    }
    const std::string folderFailure = CreateFolders(folder);
    if (folderFailure.empty()) {
        Rotate(path_);
        descriptor_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    }
    if (descriptor_ < 0 || !WriteAll(descriptor_, StartHeader(plan, directory))) {
        failure_ = "cannot write \"" + path_ + "\": " +
                   (folderFailure.empty() ? std::string(std::strerror(errno)) : folderFailure);
        if (descriptor_ >= 0) close(descriptor_);
        descriptor_ = -1;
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
        header += "wine: " + plan.program +
                  "\nprefix: " + (plan.winePrefix.empty() ? InheritedPrefix() : plan.winePrefix) +
                  '\n';
    return header;
}

std::string LastLines(const std::string& path, off_t from, int count) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return {};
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
