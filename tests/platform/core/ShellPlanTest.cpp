// The decisions of the desktop's open request, on a real game folder and a real PATH; nothing
// is started.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "platform/core/ShellPlan.h"
#include "tests/support/GameFolder.h"

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

namespace {

enum class Helpers { WineAndOpener, OpenerOnly, None };

class ShellPlanTest : public testing::Test {
protected:
    void SetUp() override {
        previousPath_ = getenv("PATH");
        AddProgram("native", "\177ELF\2\1\1");
        AddProgram("rovalt", "#!/bin/sh\n");
        AddProgram("editor.exe", "MZ");
        AddProgram("Tracks/Tarnek/Loop.trk", "640 400\n");  // every file has the bit on NTFS
        game.AddFile("notes.sh", "#!/bin/sh\n");
        game.AddFolder("Editor");  // in the way of "editor" and "EDITOR"
        for (const char* helper : {"all/wine", "all/xdg-open", "opener/xdg-open"})
            AddProgram(std::string("../bin/") + helper, "#!/bin/sh\n");
        game.AddFolder("../bin/none");
    }
    void TearDown() override { setenv("PATH", previousPath_.c_str(), 1); }

    void AddProgram(const std::string& relative, const std::string& contents) const {
        game.AddFile(relative, contents);
        fs::permissions(game.Path(relative), fs::perms::owner_all | fs::perms::group_read);
    }

    std::string Bin(Helpers helpers) const {
        const char* folder = helpers == Helpers::WineAndOpener ? "all"
                             : helpers == Helpers::OpenerOnly  ? "opener"
                                                               : "none";
        return (game.Root() / "bin" / folder).string();
    }

    // The text with $GAME and $BIN in place.
    std::string Expand(std::string text, Helpers helpers) const {
        for (const auto& [name, value] : {std::pair{std::string("$GAME"), game.Path()},
                                          std::pair{std::string("$BIN"), Bin(helpers)}})
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name))
                text.replace(at, name.size(), value);
        return text;
    }

    GameFolder game;

private:
    std::string previousPath_;
};

}  // namespace

TEST_F(ShellPlanTest, Decisions) {
    constexpr Helpers kAll = Helpers::WineAndOpener;
    constexpr Helpers kNoWine = Helpers::OpenerOnly;
    const struct {
        const char* what;
        Helpers helpers;
        std::string file, parameters;
        std::string subject, program;
        Words arguments;
        std::string failure;
    } cases[] = {
        {"mail link",
         kAll,
         "mailto: support@example.org",
         "",
         "mailto: support@example.org",
         "$BIN/xdg-open",
         {"mailto: support@example.org"},
         ""},
        {"web address",
         kNoWine,
         "HTTPS://example.org/a?b=1&c=2",
         "",
         "HTTPS://example.org/a?b=1&c=2",
         "$BIN/xdg-open",
         {"HTTPS://example.org/a?b=1&c=2"},
         ""},
        {"no URL handler",
         Helpers::None,
         "mailto: support@example.org",
         "",
         "mailto: support@example.org",
         "",
         {},
         "Cannot open \"mailto: support@example.org\": no program to open it with (xdg-open is "
         "missing)"},
        {"ELF program",
         kAll,
         "native",
         "-a  b $(touch pwned); rm",
         "$GAME/native",
         "$GAME/native",
         {"-a", "b", "$(touch", "pwned);", "rm"},
         ""},
        {"script, the exact name before the .exe",
         kAll,
         "rovalt",
         "",
         "$GAME/rovalt",
         "$GAME/rovalt",
         {},
         ""},
        {".exe through wine",
         kAll,
         "editor",
         "-x 640 Tracks\\Tarnek\\Loop.trk",
         "$GAME/editor.exe",
         "$BIN/wine",
         {"$GAME/editor.exe", "-x", "640", "Tracks\\Tarnek\\Loop.trk"},
         ""},
        {".exe without wine",
         kNoWine,
         "EDITOR.EXE",
         "-x 640",
         "$GAME/editor.exe",
         "",
         {},
         "Cannot open \"$GAME/editor.exe\": Wine is needed to start it"},
        {"document with the execute bit",
         kAll,
         "tracks\\tarnek\\LOOP.trk",
         "-x 1",
         "$GAME/Tracks/Tarnek/Loop.trk",
         "$BIN/xdg-open",
         {"$GAME/Tracks/Tarnek/Loop.trk"},
         ""},
        {"absolute document",
         kAll,
         "$GAME/Tracks/Tarnek/Loop.trk",
         "",
         "$GAME/Tracks/Tarnek/Loop.trk",
         "$BIN/xdg-open",
         {"$GAME/Tracks/Tarnek/Loop.trk"},
         ""},
        {"script without the execute bit",
         kAll,
         "notes.sh",
         "",
         "$GAME/notes.sh",
         "$BIN/xdg-open",
         {"$GAME/notes.sh"},
         ""},
        {"a folder named like the program, in its letter case",
         kAll,
         "Editor",
         "",
         "$GAME/editor.exe",
         "$BIN/wine",
         {"$GAME/editor.exe"},
         ""},
        {"a folder is no file",
         kAll,
         "tracks",
         "",
         "$GAME/tracks",
         "",
         {},
         "Cannot open \"$GAME/tracks\": no such file"},
        {"document without an association",
         Helpers::None,
         "Tracks/Tarnek/Loop.trk",
         "",
         "$GAME/Tracks/Tarnek/Loop.trk",
         "",
         {},
         "Cannot open \"$GAME/Tracks/Tarnek/Loop.trk\": no program to open it with (xdg-open is "
         "missing)"},
        {"nothing found",
         kAll,
         "$(touch pwned); rm -rf x",
         "",
         "$GAME/$(touch pwned); rm -rf x",
         "",
         {},
         "Cannot open \"$GAME/$(touch pwned); rm -rf x\": no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("PATH", Bin(c.helpers).c_str(), 1);
        const platform::ShellPlan plan =
            platform::PlanOpen(Expand(c.file, c.helpers), c.parameters, game.Path());
        EXPECT_EQ(plan.subject, Expand(c.subject, c.helpers));
        EXPECT_EQ(plan.program, Expand(c.program, c.helpers));
        Words arguments;
        for (const std::string& argument : c.arguments)
            arguments.push_back(Expand(argument, c.helpers));
        EXPECT_EQ(plan.arguments, arguments);
        EXPECT_EQ(plan.failure, Expand(c.failure, c.helpers));
    }
}
