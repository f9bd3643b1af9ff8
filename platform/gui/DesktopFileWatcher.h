#pragma once

#include <QFileSystemWatcher>

#include "platform/gui/FileWatcher.h"

namespace platform {

// Qt's file system watcher (inotify on Linux). Qt's warning about a path it cannot watch becomes
// the answer of Watch instead of a line on stderr.
class DesktopFileWatcher : public FileWatcher {
public:
    DesktopFileWatcher();

    std::string Watch(const std::set<std::string>& paths) override;

private:
    void UnwatchAll();

    QFileSystemWatcher watch_;
};

}  // namespace platform
