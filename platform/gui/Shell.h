#pragma once

#include <string>

namespace platform {

// Show command of a shell request: the started program's window is shown normally.
inline constexpr int SW_SHOW = 5;

// The desktop's open request. It returns at once, without waiting for what it starts, and
// tells whether a start got under way; callers are free to ignore the answer.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool Open(const std::string& operation, const std::string& file,
                      const std::string& parameters, const std::string& directory,
                      int showCommand) = 0;
};

}  // namespace platform
