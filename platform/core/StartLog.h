#pragma once

#include <sys/types.h>

#include <string>

#include "platform/core/ShellPlan.h"

namespace platform {

// A log grown past this is moved to NAME.log.1, over the older one, when its program starts
// next: a program keeps at most two logs of about this size, plus what its runs still going
// write. A Wine start that fails writes a few kilobytes; a mebibyte keeps dozens of them.
inline constexpr off_t kStartLogLimit = off_t{1} << 20;

// The log a started program writes its standard output and error to: "NAME.log" in the folder,
// NAME being what the plan starts (StartedName), opened to append, the start's header written.
// Only a regular file is a log: a symlink, a FIFO, a folder or a device in its place is left as it
// is. A log that cannot be written, or is no regular file, leaves `descriptor` at -1 and says why
// in `failure`.
class StartLog {
public:
    StartLog(const std::string& folder, const ShellPlan& plan, const std::string& directory);
    ~StartLog();
    StartLog(const StartLog&) = delete;
    StartLog& operator=(const StartLog&) = delete;

    int Descriptor() const { return descriptor_; }
    const std::string& Path() const { return path_; }
    const std::string& Failure() const { return failure_; }
    // Where this start's output begins.
    off_t OutputStart() const { return outputStart_; }

private:
    std::string path_;
    std::string failure_;
    int descriptor_ = -1;
    off_t outputStart_ = 0;
};

// The start's header: its time, the command line as a shell would take it, the working folder,
// for a Windows program the Wine or the Proton and the prefix it runs in, then each variable the
// start sets over the inherited ones, one a line.
std::string StartHeader(const ShellPlan& plan, const std::string& directory);

// At most the last `count` lines of what the log holds from `from` on, of at most its last 4 KiB;
// empty when there are none or the log cannot be read or is no longer a regular file.
std::string LastLines(const std::string& path, off_t from, int count);

}  // namespace platform
