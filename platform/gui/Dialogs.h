#pragma once

#include <string>

#include "platform/core/Files.h"

namespace platform {

// The open-file dialog's settings. They outlive one showing: the dialog keeps the chosen file
// and offers it again the next time.
class OpenDialog {
public:
    // Pairs of description and pattern, each joined by "|", the pairs joined by "|" too.
    std::string Filter;
    std::string Title;
    // The chosen file's full path after a confirmed showing.
    std::string FileName;

    const std::string& InitialDir() const { return initialDir_; }
    // A trailing delimiter is dropped, except from the root folder.
    void SetInitialDir(const std::string& folder) {
        initialDir_ = ExcludeTrailingPathDelimiter(folder);
    }

private:
    std::string initialDir_;
};

// Options of the directory chooser.
struct SelectDirOptions {
    bool AllowCreate = false;    // an editable folder name box, so a missing folder can be named
    bool Prompt = false;         // confirming a missing folder asks whether to create it
    bool PerformCreate = false;  // a confirmed missing folder is created with its parents
};

// The modal dialogs the program shows.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows the open-file dialog; true when the user confirmed a file, which is then in
    // dialog.FileName. The file need not exist.
    virtual bool Execute(OpenDialog& dialog) = 0;

    // Shows the directory chooser, starting at directory (at the current folder when that
    // does not exist). On OK, directory receives the chosen folder before a missing one is
    // created, so it holds the choice even when creating it fails. A help context other than 0
    // shows a Help button.
    virtual bool SelectDirectory(std::string& directory, SelectDirOptions options,
                                 int helpContext) = 0;
};

}  // namespace platform
