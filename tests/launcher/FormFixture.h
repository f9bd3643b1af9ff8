#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "launcher/EditorStarter.h"
#include "tests/support/GameFolder.h"
#include "tests/support/RecordingErrorDisplay.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/ScriptedDialogs.h"

// The main window started in a game folder of its own, with recording desktop services.
class FormTest : public testing::Test {
protected:
    // Creates the window; add the game folder's files first.
    TForm1& Start() {
        form_ = std::make_unique<TForm1>(shell, dialogs, errors, remembered);
        return *form_;
    }
    TForm1& Form() { return *form_; }
    // The folder kept in the remembered location's file.
    std::string Remembered() const { return TRememberedLocation(RememberedFile()).Read(); }
    std::string RememberedFile() const { return (game.Root() / "config" / "location").string(); }

    GameFolder game;
    RecordingShell shell;
    ScriptedDialogs dialogs;
    RecordingErrorDisplay errors;
    TRememberedLocation remembered{RememberedFile()};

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
