#pragma once

#include "platform/gui/Shell.h"

namespace platform {

// The open request on a Linux desktop. Nothing goes through a command shell: programs get
// their arguments as a list, so no text can run a command.
//  - a URL (mailto:, http:, https:) goes unchanged to the desktop's URL handler, xdg-open;
//  - otherwise the file is looked up in the working folder, then with ".exe" appended, as the
//    Windows shell does;
//  - a ".exe" starts through wine when wine is on the PATH;
//  - a native executable starts detached in the working folder, the parameters split at blanks
//    as its arguments;
//  - anything else is a document and opens with the desktop's association, xdg-open.
// The operation and the show command have no say here: every start shows its window normally.
// A start that fails prints one line on stderr and returns false.
class DesktopShell : public Shell {
public:
    bool Open(const std::string& operation, const std::string& file, const std::string& parameters,
              const std::string& directory, int showCommand) override;
};

}  // namespace platform
