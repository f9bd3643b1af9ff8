#include "platform/core/setups/Lutris.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/core/setups/PlainPrefix.h"
#include "platform/core/setups/SetupYaml.h"
#include "platform/core/setups/WineProgram.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// What a game configuration says of a Windows game.
struct LutrisGame {
    std::string prefix;   // "game: prefix:", absolute, else empty
    std::string exe;      // "game: exe:", absolute, else empty
    std::string name;     // "game_slug:", else "name:", else the file's own name
    std::string version;  // "wine: version:"
};

// The ".yml" files of the folder, in name order so that the first to apply is always the same.
std::vector<std::string> YamlFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code failure;
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure))
        if (entry->path().extension() == ".yml") files.push_back(entry->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Absolute(const std::string& path) {
    return path.starts_with(PathDelim) ? path : std::string();
}

// The Windows games of the configurations in the data folder, then the config folder; a
// configuration without a prefix and without a ".exe" is a native game's.
std::vector<LutrisGame> LutrisGames(const SetupPlaces& places) {
    std::vector<LutrisGame> games;
    std::vector<std::string> seen;  // the folders read, as one may be the other
    for (const std::string& base : {places.dataHome, places.configHome}) {
        if (base.empty()) continue;
        const std::string folder = ResolvedPath(base + "/lutris/games");
        if (std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
        seen.push_back(folder);
        for (const std::string& file : YamlFiles(folder)) {
            const std::string text = YamlFile(file);
            LutrisGame game{.prefix = Absolute(YamlValue(text, "game", "prefix")),
                            .exe = Absolute(YamlValue(text, "game", "exe")),
                            .name = YamlValue(text, "", "game_slug"),
                            .version = YamlValue(text, "wine", "version")};
            if (game.prefix.empty() && !EndsWithIgnoringCase(game.exe, ".exe")) continue;
            if (game.name.empty()) game.name = YamlValue(text, "", "name");
            if (game.name.empty()) game.name = fs::path(file).stem().string();
            games.push_back(std::move(game));
        }
    }
    return games;
}

// A search path: the folders that exist, in order, then what came before.
std::string SearchPath(const std::string& base, std::initializer_list<const char*> folders,
                       const char* inherited = nullptr) {
    std::string path;
    const auto add = [&](const std::string& folder) {
        if (!path.empty()) path += ':';
        path += folder;
    };
    for (const char* folder : folders)
        if (DirectoryExists(base + folder)) add(base + folder);
    if (inherited != nullptr && inherited[0] != '\0') add(inherited);
    return path;
}

// What a Proton build's own Wine needs, as its "proton" script gives it: the shared libraries
// the build was made with, before the system's, and the build's own DLLs.
decltype(WindowsStart::environment) ProtonLibraries(const std::string& files) {
    decltype(WindowsStart::environment) variables;
    std::string libraries =
        SearchPath(files, {"/lib64", "/lib/x86_64-linux-gnu", "/lib", "/lib/i386-linux-gnu"},
                   std::getenv("LD_LIBRARY_PATH"));
    if (!libraries.empty()) variables.emplace_back("LD_LIBRARY_PATH", std::move(libraries));
    if (std::string dlls = SearchPath(files, {"/lib64/wine", "/lib/wine"}); !dlls.empty())
        variables.emplace_back("WINEDLLPATH", std::move(dlls));
    return variables;
}

// How the runner in the folder starts a program of the prefix; nothing when the folder holds
// no Wine build and no Proton build with its Wine.
std::optional<WindowsStart> RunnerStart(const std::string& runner, const std::string& prefix) {
    if (runner.empty()) return std::nullopt;
    if (IsExecutableFile(runner + "/bin/wine"))
        return WineProgramStart(runner + "/bin/wine", prefix);
    if (!FileExists(runner + "/proton")) return std::nullopt;
    for (const std::string& files : {runner + "/files", runner + "/dist"})
        if (IsExecutableFile(files + "/bin/wine"))
            return WineProgramStart(files + "/bin/wine", prefix, ProtonLibraries(files));
    return std::nullopt;
}

class Lutris final : public Setup {
public:
    std::vector<InstalledGame> Games(const SetupPlaces& places) const override {
        std::vector<InstalledGame> games;
        for (LutrisGame& game : LutrisGames(places))
            games.push_back(
                {.folder = game.exe.empty() ? game.prefix + "/drive_c" : ExtractFileDir(game.exe),
                 .setup = "Lutris",
                 .name = std::move(game.name),
                 .prefix = std::move(game.prefix)});
        return games;
    }

    std::optional<WindowsStart> Start(const std::string& program,
                                      const SetupPlaces& places) const override {
        if (places.dataHome.empty()) return std::nullopt;  // the runners live there
        const std::string prefix = WinePrefixOf(program);
        if (prefix.empty()) return std::nullopt;
        for (const LutrisGame& game : LutrisGames(places)) {
            if (game.prefix.empty() || ResolvedPath(game.prefix) != prefix) continue;
            const std::string runner =
                RunnerFolder(places.dataHome + "/lutris/runners/wine", game.version);
            if (std::optional<WindowsStart> start = RunnerStart(runner, prefix)) return start;
        }
        return std::nullopt;
    }
};

}  // namespace

const Setup& LutrisSetup() {
    static const Lutris setup;
    return setup;
}

}  // namespace platform
