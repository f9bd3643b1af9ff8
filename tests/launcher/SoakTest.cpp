// A seeded random soak of the main window: several hundred clicks, typed texts, keys, picks and
// drops, with the real dialogs and error boxes answered as a user answers them, in a game folder
// as Wine installs it, a damaged and a very large pattern image among its tracks. Nothing may
// crash or hang, nothing may be written in a game folder, and no text from a box may run as a
// command: each start is exactly what the launcher rules make of the window's texts, carried out
// by the real desktop shell with recording stand-ins for wine and xdg-open. A failure names the
// seed; ROVALT_SOAK_SEED replays it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <type_traits>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "info/Help.h"
#include "launcher/EditorStarter.h"
#include "platform/core/Exception.h"
#include "platform/core/ShellPlan.h"
#include "platform/core/Text.h"
#include "platform/gui/Application.h"
#include "platform/gui/DesktopDialogs.h"
#include "platform/gui/DesktopFileWatcher.h"
#include "platform/gui/DesktopShell.h"
#include "png/PNGImage.h"
#include "tests/launcher/SoakUser.h"
#include "tests/support/GameFolder.h"
#include "tests/support/PngBuilder.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/Watchdog.h"

namespace fs = std::filesystem;

namespace {

constexpr int kActions = 300;

uint32_t Seed() {
    if (const char* given = std::getenv("ROVALT_SOAK_SEED"))
        return static_cast<uint32_t>(std::stoul(given));
    return std::random_device{}();
}

platform::Application& TheApplication() {
    return static_cast<platform::Application&>(*QApplication::instance());
}

void WriteFile(const fs::path& file, const std::string& contents) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
}

// A game folder as Wine installs it: the game and its editor as Windows programs, the tracks with
// their pattern images, and every file with the execute bit, as NTFS and exFAT drives show them.
void LayOutGame(const fs::path& folder,
                const std::vector<std::pair<std::string, pngtest::Bytes>>& tracks) {
    WriteFile(folder / "Rovalt.exe", "MZ");
    WriteFile(folder / "editor.exe", "MZ");
    for (const auto& [track, pattern] : tracks) {
        WriteFile(folder / (track + ".trk"), "640 400\n");
        if (!pattern.empty())
            WriteFile(folder / (track + "-pat.png"), pngtest::FileContents(pattern));
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            fs::permissions(entry.path(), fs::perms::owner_exec | fs::perms::group_exec,
                            fs::perm_options::add);
}

// A stand-in that records how it was started, in a file of its own in the records folder: its
// name, its working folder and its arguments, each ended by a NUL.
void AddStandIn(const fs::path& program, const fs::path& records) {
    WriteFile(program,
              "#!/bin/sh\n"
              "part=$(mktemp '" +
                  records.string() +
                  "/start.XXXXXX') || exit 1\n"
                  "{ printf '%s\\0' \"${0##*/}\" \"$(pwd -P)\"\n"
                  "  for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } >\"$part\"\n"
                  "mv \"$part\" \"$part.record\"\n");
    fs::permissions(program, fs::perms::owner_all);
}

using Start = std::vector<std::string>;  // program name, working folder, arguments

std::vector<Start> Records(const fs::path& folder) {
    std::vector<Start> records;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".record") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        Start& record = records.emplace_back();
        for (std::string field; std::getline(in, field, '\0');) record.push_back(field);
    }
    std::sort(records.begin(), records.end());
    return records;
}

// Every entry of the folder, itself included, with its kind and permissions, size and
// modification time: anything written, added, removed or touched shows.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> lines;
    const auto add = [&](const fs::path& path) {
        struct stat info {};
        lstat(path.c_str(), &info);
        lines.push_back(path.string() + " mode " + std::to_string(info.st_mode) + " size " +
                        std::to_string(info.st_size) + " mtime " +
                        std::to_string(info.st_mtim.tv_sec) + "." +
                        std::to_string(info.st_mtim.tv_nsec));
    };
    add(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) add(entry.path());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What a command smuggled into a text leaves behind.
std::vector<std::string> Markers(const fs::path& root) {
    std::vector<std::string> markers;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename().string().starts_with("pwned"))
            markers.push_back(entry.path().string());
    return markers;
}

// What is in one sorted list and not in the other, marked "-" for the first and "+" for the
// second, so that a failure shows only what differs.
template <typename Line>
std::vector<std::string> Differences(const std::vector<Line>& before,
                                     const std::vector<Line>& after) {
    const auto text = [](const Line& line) {
        if constexpr (std::is_same_v<Line, std::string>) {
            return line;
        } else {
            std::string joined;
            for (const std::string& field : line) joined += "[" + field + "]";
            return joined;
        }
    };
    std::vector<std::string> differences;
    for (const Line& line : before)
        if (!std::binary_search(after.begin(), after.end(), line))
            differences.push_back("- " + text(line));
    for (const Line& line : after)
        if (!std::binary_search(before.begin(), before.end(), line))
            differences.push_back("+ " + text(line));
    return differences;
}

std::string TextOf(const QComboBox& box) { return box.currentText().toStdString(); }

// The editor's parameters for the window's texts: each field that is present as its flag, the
// text as it is and a blank, then the name; every ".trk" removed and one appended.
std::string EditorParameters(const TForm1& form) {
    const struct {
        bool present;
        const char* flag;
        std::string text;
    } fields[] = {
        {true, "-x ", TextOf(form.Combo_Screen_Width)},
        {true, "-y ", TextOf(form.Combo_Screen_Height)},
        {form.CheckBox_Fullscreen.isChecked(), "-f ", "1"},
        {true, "-tx ", TextOf(form.Combo_Track_Width)},
        {true, "-ty ", TextOf(form.Combo_Track_Height)},
        {TextOf(form.Combo_Scale) != "1.0", "-scale ", TextOf(form.Combo_Scale)},
    };
    std::string parameters;
    for (const auto& field : fields)
        if (field.present) parameters += field.flag + field.text + " ";
    parameters += form.Edit_Track_Name.text().toStdString();
    return platform::RemoveAll(parameters, ".trk") + ".trk";
}

// The location, the delimiter and the name; every ".trk" removed and one appended.
std::string TrackFile(const TForm1& form) {
    const std::string joined =
        form.Edit_Location.text().toStdString() + "/" + form.Edit_Track_Name.text().toStdString();
    return platform::RemoveAll(joined, ".trk") + ".trk";
}

// The error box's text for the image, which the reader cannot load.
std::string LoadFailure(const std::string& image) {
    try {
        TPNGImage png;
        png.LoadFromFile(image);
    } catch (const platform::Exception& failure) {
        return platform::ErrorBoxText(failure.Message());
    }
    return "no failure";
}

// The error boxes a user can bring up: a size box without a whole number, the damaged pattern
// image, a track file missing from a new location, a folder without a name.
bool Explained(const std::string& text, const std::string& damagedPattern) {
    return (text.starts_with("'") && text.ends_with("' ist kein gültiger Integerwert.")) ||
           text == damagedPattern || text.starts_with("Cannot open \"") ||
           text == "Verzeichnis kann nicht erstellt werden.";
}

// The real desktop shell, keeping each request and, for each start, what it was to start, as
// the stand-ins record it.
class CheckedShell : public platform::Shell {
public:
    explicit CheckedShell(platform::ErrorDisplay& errors) : desktop_(errors) {}

    bool Open(const std::string& operation, const std::string& file, const std::string& parameters,
              const std::string& directory, int showCommand) override {
        requests.push_back({operation, file, parameters, directory, showCommand});
        const platform::ShellPlan plan = platform::PlanOpen(file, parameters, directory);
        const bool started = desktop_.Open(operation, file, parameters, directory, showCommand);
        if (started) {
            std::error_code error;
            Start start = {fs::path(plan.program).filename().string(),
                           fs::canonical(directory, error).string()};
            start.insert(start.end(), plan.arguments.begin(), plan.arguments.end());
            starts.push_back(std::move(start));
        }
        return started;
    }

    std::vector<RecordingShell::Request> requests;
    std::vector<Start> starts;

private:
    platform::DesktopShell desktop_;
};

// Sets environment variables while it lives.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

class SoakTest : public testing::Test {
protected:
    void SetUp() override {
        using pngtest::GreyPng;
        LayOutGame(game_.Path(), {{"Tracks/Tarnek/Loop", GreyPng(640, 400)},
                                  {"Tracks/Tarnek/Broken", pngtest::DamagedPng()},
                                  {"Tracks/Tarnek/Huge", GreyPng(2000, 2000)},
                                  {"Tracks/Tarnek/Größe", GreyPng(320, 200)},
                                  {"Tracks/Odd/$(touch pwned-odd); rm -rf ~", {}}});
        game_.AddFolder("x");
        LayOutGame(WineGame(), {{"Tracks/Tarnek/Loop", GreyPng(1000, 500)}});
        WriteFile(Root() / "home" / "sentinel", "");
        for (const char* folder : {"records", "markers", "elsewhere"})
            fs::create_directories(Root() / folder);
        AddStandIn(Root() / "bin" / "wine", Root() / "records");
        AddStandIn(Root() / "bin" / "xdg-open", Root() / "records");
    }

    const fs::path& Root() const { return game_.Root(); }
    fs::path WineGame() const { return Root() / "home/.wine/drive_c/Games/Rovalt"; }

    SoakPlaces Places() const {
        SoakPlaces places;
        for (const fs::path& folder : {fs::path(game_.Path()), WineGame()})
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                places.files.push_back(entry.path().string());
        places.files.push_back(game_.Path("Tracks/Tarnek/Missing-pat.png"));
        places.folders = {game_.Path(),
                          game_.Path() + "/",
                          game_.Path("Tracks"),
                          WineGame().string(),
                          "~/.wine/drive_c/Games/Rovalt",
                          "~",
                          "/",
                          Root().string(),
                          "..",
                          "Tracks",
                          "tracks\\tarnek"};
        places.newFolders = {(Root() / "elsewhere").string(), "~"};
        places.markers = (Root() / "markers").string();
        return places;
    }

    std::vector<std::string> GameListings() const {
        std::vector<std::string> listings = Listing(game_.Path());
        for (std::string& line : Listing(WineGame())) listings.push_back(std::move(line));
        return listings;
    }

    // Each click on a start button must make one request, exactly as the launcher rules make it
    // from the window's texts; the button's own handler has run by then.
    void CheckRequestsOfClicks(TForm1& form) {
        using Rule = std::function<std::pair<std::string, std::string>()>;
        const auto check = [&](QPushButton& button, const Rule& rule) {
            QObject::connect(&button, &QPushButton::clicked, &form, [this, &form, rule] {
                ASSERT_EQ(shell_.requests.size(), checkedRequests_ + 1) << "one request a click";
                const RecordingShell::Request& request = shell_.requests[checkedRequests_++];
                const auto [file, parameters] = rule();
                EXPECT_EQ(request.operation, "open");
                EXPECT_EQ(request.file, file);
                EXPECT_EQ(request.parameters, parameters);
                EXPECT_EQ(request.directory, form.Edit_Location.text().toStdString());
                EXPECT_EQ(request.showCommand, platform::SW_SHOW);
            });
        };
        check(form.Button_Create, [&form] { return std::pair("editor", EditorParameters(form)); });
        check(form.Button_Test, [] { return std::pair("rovalt", ""); });
        check(form.Button_Track_Edit, [&form] { return std::pair(TrackFile(form), ""); });
    }

    void Act(SoakUser& user, TForm1& form, Watchdog& watchdog) {
        const SoakAction action = user.Next(form);
        const std::string step =
            "action " + std::to_string(kActions - actionsLeft_ + 1) + ": " + action.description;
        --actionsLeft_;
        SCOPED_TRACE(step);
        watchdog.Progress(step);
        action.run();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a window left open";
        EXPECT_EQ(shell_.requests.size(), checkedRequests_) << "a request without a click";
        const std::vector<std::string> listings = GameListings();
        EXPECT_EQ(Differences(listings_, listings), std::vector<std::string>{})
            << "a game folder changed";
        listings_ = listings;
    }

    // One run of the program: the window opens and the user acts until the actions are spent or
    // the user ends the program, which must end it then and only then.
    void RunProgram(SoakUser& user, Watchdog& watchdog) {
        TForm1 form(shell_, dialogs_, TheApplication(), remembered_, watcher_);
        form.SetAboutBox(
            [&] { return std::make_unique<TAboutBox>(shell_, TheApplication(), &form); });
        CheckRequestsOfClicks(form);
        bool ended = false;
        QObject::connect(&form.Button_Exit, &QPushButton::clicked, &form, [&] { ended = true; });
        std::function<void()> step = [&] {
            // A window that came up between two actions (an error box after a list took its
            // row a moment after the click) is answered before the user goes on.
            if (QApplication::activeModalWidget()) {
                QTimer::singleShot(0, &form, step);
                return;
            }
            if (actionsLeft_ == 0) {
                ended = true;
                form.close();
                return;
            }
            Act(user, form, watchdog);
            ended = ended || !form.isVisible();
            // A program that goes on after the user ended it waits for the watchdog.
            if (!ended) QTimer::singleShot(0, &form, step);
        };
        QTimer::singleShot(0, &form, step);
        TheApplication().Run(form);
        EXPECT_TRUE(ended) << "the program ended by itself";
    }

    void ExpectTheStartsRecorded() {
        const fs::path records = Root() / "records";
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Records(records).size() >= shell_.starts.size(); }, 30000))
            << "a started program did not run";
        std::vector<Start> expected = shell_.starts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Differences(expected, Records(records)), std::vector<std::string>{})
            << "what ran (+) differs from what the requests planned (-)";
    }

    GameFolder game_;
    ScopedEnvironment environment_{{{"HOME", (Root() / "home").string()},
                                    {"XDG_CONFIG_HOME", (Root() / "config").string()},
                                    {"XDG_STATE_HOME", (Root() / "state").string()},
                                    {"PATH", (Root() / "bin").string() + ":/usr/bin:/bin"}}};
    CheckedShell shell_{TheApplication()};
    platform::DesktopDialogs dialogs_;
    RememberedLocation remembered_;
    platform::DesktopFileWatcher watcher_;
    size_t checkedRequests_ = 0;
    int actionsLeft_ = kActions;
    std::vector<std::string> listings_;
};

TEST_F(SoakTest, ARandomUserNeitherRunsATextNorWritesInTheGame) {
    const uint32_t seed = Seed();
    const std::string replay =
        "seed " + std::to_string(seed) + ", replay with ROVALT_SOAK_SEED=" + std::to_string(seed);
    std::cout << "soak " << replay << std::endl;
    SCOPED_TRACE(replay);
    listings_ = GameListings();
    {
        SoakUser user(seed, Places());
        Watchdog watchdog(std::chrono::seconds(60), replay);
        int runs = 0;
        for (; actionsLeft_ > 0; ++runs) RunProgram(user, watchdog);
        const std::string damaged = LoadFailure(game_.Path("Tracks/Tarnek/Broken-pat.png"));
        for (const std::string& text : user.ErrorTexts())
            EXPECT_TRUE(Explained(text, damaged)) << "an error box without a cause: " << text;
        std::cout << "soak: " << kActions << " actions in " << runs << " runs of the program, "
                  << user.ModalWindowsAnswered() << " modal windows answered, "
                  << user.ErrorTexts().size() << " error boxes, " << shell_.starts.size()
                  << " programs started" << std::endl;
    }
    ExpectTheStartsRecorded();
    EXPECT_EQ(Markers(Root()), std::vector<std::string>{}) << "a text ran as a command";
    EXPECT_TRUE(fs::exists(Root() / "home" / "sentinel")) << "the home folder was emptied";
    EXPECT_TRUE(fs::is_regular_file(Root() / "config/rovalt-editor-starter/location"))
        << "the remembered location lives in the config folder";
}
