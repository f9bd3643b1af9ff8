#pragma once

#include "platform/gui/Dialogs.h"

namespace platform {

// The dialogs on the desktop: Qt's own file dialog and our directory chooser.
class DesktopDialogs : public Dialogs {
public:
    bool Execute(OpenDialog& dialog) override;
    bool SelectDirectory(std::string& directory, SelectDirOptions options,
                         int helpContext) override;
};

}  // namespace platform
