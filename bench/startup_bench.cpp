// How long the launcher takes from its start until its main window is mapped, against a Qt
// program that shows one label: started in a game folder, and as a first start from a home
// folder with ten Wine prefixes, and from one with a Steam library of 300 apps, where it looks
// for the game. The three start in turns, so that
// all meet the same machine load; the medians and their ratios are printed, for the time that
// passed and for the processor time the program used, which other load disturbs less. Needs an
// X server without a window manager:
//   xvfb-run -a -s "-screen 0 1024x768x24" startup_bench [RUNS]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Median.h"
#include "bench/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kMapTimeout = std::chrono::seconds(20);

struct Program {
    std::string name;
    const char* path;
    std::string title;  // of its main window
    std::string home;   // for a first start from the home folder; else the demo game's folder
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
};

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream{file};
}

// A home folder as a Wine user's is: ten prefixes the way Wine makes them, thousands of files in
// Windows' own folders and a few programs, one of them the game. Nothing is remembered there, so
// the program looks for the game.
void MakeHomeWithPrefixes(const fs::path& home) {
    for (int prefix = 0; prefix < 10; ++prefix) {
        const fs::path driveC = home / (".wine-" + std::to_string(prefix)) / "drive_c";
        for (int file = 0; file < 3000; ++file)
            Touch(driveC / "windows" / "system32" / ("lib" + std::to_string(file) + ".dll"));
        for (const char* folder : {"users/Public/Desktop", "users/ann/Documents", "ProgramData"})
            fs::create_directories(driveC / folder);
        for (const char* programs : {"Program Files", "Program Files (x86)"})
            for (const char* program :
                 {"Common Files/System", "Common Files/Microsoft Shared", "Internet Explorer",
                  "Windows Media Player", "Windows NT/Accessories", "Tarnek/Tools"})
                Touch(driveC / programs / program / "program.exe");
        if (prefix == 7) Touch(driveC / "Games" / "Rovalt" / "Rovalt.exe");
    }
}

// A home folder with Steam as a player's is: 300 installed apps in its library, each with a few
// folders, the game one of them, and a config.vdf of 1 MiB that maps every app to a Proton.
void MakeHomeWithSteam(const fs::path& home) {
    const fs::path steam = home / ".local/share/Steam";
    const std::string library =
        "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam.string() + "\"\n\t}\n}\n";
    for (const char* folder : {"config", "steamapps"}) {
        fs::create_directories(steam / folder);
        std::ofstream(steam / folder / "libraryfolders.vdf") << library;
    }
    std::string mapping;
    for (int app = 0; app <= 300; ++app) {
        const bool game = app == 300;
        const std::string id = game ? "2345670" : std::to_string(1000 + app);
        const std::string folder = game ? "Rovalt" : "App " + std::to_string(app);
        std::ofstream(steam / "steamapps" / ("appmanifest_" + id + ".acf"))
            << "\"AppState\"\n{\n\t\"appid\"\t\t\"" << id << "\"\n\t\"name\"\t\t\"" << folder
            << "\"\n\t\"StateFlags\"\t\t\"4\"\n\t\"installdir\"\t\t\"" << folder << "\"\n}\n";
        const fs::path common = steam / "steamapps/common" / folder;
        for (const char* file : {"bin/game.dll", "data/levels/1.pak", "data/sounds/1.pak"})
            Touch(common / file);
        Touch(common / (game ? "Rovalt.exe" : "game.exe"));
        mapping += "\t\t\t\t\t\"" + id +
                   "\"\n\t\t\t\t\t{\n\t\t\t\t\t\t\"name\"\t\t\"GE-Proton9-20\"\n\t\t\t\t\t\t"
                   "\"config\"\t\t\"\"\n\t\t\t\t\t\t\"priority\"\t\t\"250\"\n\t\t\t\t\t}\n";
    }
    std::ofstream config(steam / "config/config.vdf");
    config << "\"InstallConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"Valve\"\n\t\t{\n\t\t\t"
              "\"Steam\"\n\t\t\t{\n\t\t\t\t\"CompatToolMapping\"\n\t\t\t\t{\n"
           << mapping << "\t\t\t\t}\n\t\t\t\t\"depots\"\n\t\t\t\t{\n";
    // Steam keeps a key for each depot it has seen: most of a real config.vdf.
    std::size_t size = mapping.size();
    for (int depot = 0; size < (std::size_t{1} << 20); ++depot) {
        const std::string entry = "\t\t\t\t\t\"" + std::to_string(100000 + depot) +
                                  "\"\n\t\t\t\t\t{\n\t\t\t\t\t\t\"DecryptionKey\"\t\t\"" +
                                  std::string(64, 'a' + depot % 6) + "\"\n\t\t\t\t\t}\n";
        config << entry;
        size += entry.size();
    }
    config << "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
}

// Without a window manager, top-level windows are children of the root window, so their map
// notifications come to whoever listens to the root's substructure.
class MapWatch {
public:
    MapWatch() : display_(XOpenDisplay(nullptr)) {
        if (!display_) throw std::runtime_error("cannot open the X display");
        // A window may be gone before its title is read.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        XSync(display_, False);
    }
    ~MapWatch() { XCloseDisplay(display_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Drops the notifications about windows seen so far.
    void Forget() { XSync(display_, True); }

    // Waits until a window with this title is mapped; false when the deadline passes first.
    bool WaitForMap(const std::string& title, Clock::time_point deadline) {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify && Title(event.xmap.window) == title) return true;
            }
            poll(&connection, 1, 100);
        }
        return false;
    }

private:
    std::string Title(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long length = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, window, netWmName_, 0, 1024, False, utf8String_, &type,
                               &format, &length, &after, &data) == Success &&
            data) {
            title.assign(reinterpret_cast<const char*>(data), length);
            XFree(data);
        }
        return title;
    }

    Display* display_;
    Atom utf8String_ = None;
    Atom netWmName_ = None;
};

// Processor time that the process's threads have used, from the scheduler's statistics.
double CpuMilliseconds(pid_t process) {
    double total = 0;
    for (const auto& thread :
         fs::directory_iterator("/proc/" + std::to_string(process) + "/task")) {
        std::ifstream statistics(thread.path() / "schedstat");
        unsigned long long nanoseconds = 0;
        if (statistics >> nanoseconds) total += double(nanoseconds) / 1e6;
    }
    return total;
}

// Starts the program in the demo game folder, or in its home folder for a first start, and times
// it until its main window is mapped.
void TimeStartUp(Program& program, MapWatch& watch) {
    watch.Forget();
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot start " + program.name);
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        const char* folder = ROVALT_GAME_FOLDER;
        if (!program.home.empty()) {
            folder = program.home.c_str();
            setenv("HOME", folder, 1);
        }
        if (chdir(folder) == 0 && dup2(null, STDOUT_FILENO) >= 0 && dup2(null, STDERR_FILENO) >= 0)
            execl(program.path, program.path, nullptr);
        _exit(127);
    }
    const bool mapped = watch.WaitForMap(program.title, start + kMapTimeout);
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    const double cpu = mapped ? CpuMilliseconds(child) : 0;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!mapped)
        throw std::runtime_error(program.name + " mapped no window \"" + program.title +
                                 "\" within " + std::to_string(kMapTimeout.count()) + " s");
    program.milliseconds.push_back(elapsed.count());
    program.cpuMilliseconds.push_back(cpu);
}

}  // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    if (argc > 2 || runs < 1) {
        std::fprintf(stderr, "usage: startup_bench [RUNS]\n");
        return 2;
    }
    const TemporaryFolder home("startup-bench-home-");
    const TemporaryFolder steamHome("startup-bench-steam-");
    const std::string title = "Rovalt Editor Starter (by Tarnek)";
    std::vector<Program> programs = {
        {"EditorStarter", ROVALT_EDITOR_STARTER, title, {}, {}, {}},
        {"one label", ROVALT_ONE_LABEL, "One label", {}, {}, {}},
        {"first start", ROVALT_EDITOR_STARTER, title, home.Path().string(), {}, {}},
        {"first, Steam", ROVALT_EDITOR_STARTER, title, steamHome.Path().string(), {}, {}},
    };
    try {
        MakeHomeWithPrefixes(home.Path());
        MakeHomeWithSteam(steamHome.Path());
        // The programs keep their settings in a folder of their own, never in the user's.
        const TemporaryFolder config("startup-bench-");
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        MapWatch watch;
        for (int run = 0; run < runs; ++run)
            for (Program& program : programs) {
                fs::remove_all(config.Path() / "rovalt-editor-starter");  // a first start each time
                TimeStartUp(program, watch);
            }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: %s\n", error.what());
        return 1;
    }

    std::printf("started -> main window mapped, %d runs each, in turns\n", runs);
    for (const Program& program : programs) {
        const auto [fastest, slowest] =
            std::minmax_element(program.milliseconds.begin(), program.milliseconds.end());
        std::printf("%-14s median %6.1f ms (min %6.1f, max %6.1f)   processor %6.1f ms\n",
                    program.name.c_str(), Median(program.milliseconds), *fastest, *slowest,
                    Median(program.cpuMilliseconds));
    }
    const auto ratio = [&](const char* label, const Program& program) {
        std::printf("%-14s %6.2f                              processor %6.2f\n", label,
                    Median(program.milliseconds) / Median(programs[1].milliseconds),
                    Median(program.cpuMilliseconds) / Median(programs[1].cpuMilliseconds));
    };
    ratio("ratio", programs[0]);
    ratio("ratio, first", programs[2]);
    ratio("ratio, Steam", programs[3]);
    return 0;
}
