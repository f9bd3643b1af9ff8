#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/Dialogs.h"

// Answers each dialog from a script and keeps what each was shown with.
class ScriptedDialogs : public platform::Dialogs {
public:
    // The file the user confirms in the open-file dialog; none for Cancel.
    std::deque<std::optional<std::string>> files;
    // What the user does in the directory chooser with the folder it was opened at; true for OK.
    std::deque<std::function<bool(std::string& directory)>> folders;

    std::vector<platform::OpenDialog> openDialogsShown;
    struct DirectoryRequest {
        std::string start;
        platform::SelectDirOptions options;
        int helpContext;
    };
    std::vector<DirectoryRequest> choosersShown;

    bool Execute(platform::OpenDialog& dialog) override {
        openDialogsShown.push_back(dialog);
        const std::optional<std::string> answer = Next(files);
        if (answer) dialog.FileName = *answer;
        return answer.has_value();
    }

    bool SelectDirectory(std::string& directory, platform::SelectDirOptions options,
                         int helpContext) override {
        choosersShown.push_back({directory, options, helpContext});
        return Next(folders)(directory);
    }

private:
    template <typename T>
    static T Next(std::deque<T>& script) {
        if (script.empty())
            throw std::logic_error("a dialog was shown that the test did not expect");
        T answer = std::move(script.front());
        script.pop_front();
        return answer;
    }
};
