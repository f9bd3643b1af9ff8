#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

// Counts how often the files of one folder were opened for reading and closed again, as the
// system tells it (inotify): every reading, whoever made it; no write, and none of the looks that
// open nothing (a stat).
class FileReads {
public:
    explicit FileReads(const std::string& folder)
        : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The openings are watched too, though not counted: the system makes one event of two
        // like ones in a row, and an opening comes between two closings.
        if (inotify_ < 0 ||
            inotify_add_watch(inotify_, folder.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) < 0)
            throw std::runtime_error("cannot watch " + folder + ": " + std::strerror(errno));
    }
    ~FileReads() { close(inotify_); }
    FileReads(const FileReads&) = delete;
    FileReads& operator=(const FileReads&) = delete;

    // How often the folder's file of this name was read so far.
    int Of(const std::string& name) {
        ReadEvents();
        return reads_[name];
    }

private:
    void ReadEvents() {
        alignas(inotify_event) std::array<char, 4096> events{};
        ssize_t size = 0;
        while ((size = read(inotify_, events.data(), events.size())) > 0) {
            for (ssize_t at = 0; at < size;) {
                inotify_event event{};
                std::memcpy(&event, events.data() + at, sizeof event);
                // The folder's own events have no name.
                if ((event.mask & IN_CLOSE_NOWRITE) != 0 && event.len > 0)
                    ++reads_[events.data() + at + sizeof event];
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
    }

    int inotify_;
    std::map<std::string, int> reads_;
};
