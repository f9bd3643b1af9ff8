#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "launcher/EditorStarter.h"
#include "platform/gui/DesktopDialogs.h"
#include "platform/gui/DesktopFileWatcher.h"
#include "tests/support/FiringFileWatcher.h"
#include "tests/support/GameFolder.h"
#include "tests/support/RecordingErrorDisplay.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedDialogs.h"

// No waiting for quiet files or for a retry: what follows a change is due at the next turn of
// the event loop.
inline constexpr FollowTimes kNoWaiting{.Quiet = std::chrono::milliseconds(0),
                                        .Retry = std::chrono::milliseconds(0)};

// The main window started in a game folder of its own, with recording desktop services and a
// file watcher that the test fires; the desktop's own watcher and dialogs are at hand.
class FormTest : public testing::Test {
protected:
    // Creates the window; add the game folder's files first.
    TForm1& Start() { return StartWith(watcher, kNoWaiting); }
    // Creates the window with another file watcher, desktopWatcher say, and its times.
    TForm1& StartWith(platform::FileWatcher& fileWatcher, FollowTimes times) {
        return StartWith(dialogs, fileWatcher, times);
    }
    // Creates the window with other dialogs too, desktopDialogs say.
    TForm1& StartWith(platform::Dialogs& formDialogs, platform::FileWatcher& fileWatcher,
                      FollowTimes times) {
        form_ =
            std::make_unique<TForm1>(shell, formDialogs, errors, remembered, fileWatcher, times);
        return *form_;
    }
    TForm1& Form() { return *form_; }
    // The folder kept in the remembered location's file.
    std::string Remembered() const { return RememberedLocation(RememberedFile()).Read(); }
    std::string RememberedFile() const { return (game.Root() / "config" / "location").string(); }

    GameFolder game;
    RecordingShell shell;
    ScriptedDialogs dialogs;
    RecordingErrorDisplay errors;
    RememberedLocation remembered{RememberedFile()};
    FiringFileWatcher watcher;
    platform::DesktopFileWatcher desktopWatcher;
    platform::DesktopDialogs desktopDialogs;

private:
    std::unique_ptr<TForm1> form_;
};

// A game folder holding the game, so that the location is valid.
class ValidLocationTest : public FormTest {
protected:
    void SetUp() override {
        game.AddFile("Rovalt.exe");
        Start();
    }
};
