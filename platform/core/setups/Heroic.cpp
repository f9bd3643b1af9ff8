#include "platform/core/setups/Heroic.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/core/setups/PlainPrefix.h"
#include "platform/core/setups/Steam.h"
#include "platform/core/setups/WineProgram.h"

namespace platform {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kMostFileBytes = 8 * 1024 * 1024;
constexpr int kDeepest = 64;

// A JSON file's value; discarded when the file is missing, larger than 8 MiB, nested deeper than
// 64 levels or no JSON. The depth is checked while parsing, so no deep file is ever built.
Json ReadJson(const std::string& path) {
    const std::optional<std::string> text = ReadFileHead(path, kMostFileBytes + 1);
    if (!text || text->size() > kMostFileBytes) return Json(Json::value_t::discarded);
    struct TooDeep {};
    const auto checkDepth = [](int depth, Json::parse_event_t /*event*/, Json& /*value*/) {
        if (depth > kDeepest) throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(*text, checkDepth, /*allow_exceptions=*/false);
    } catch (const TooDeep&) {
        return Json(Json::value_t::discarded);
    }
}

// The member's value when the value is an object that has it; null otherwise.
const Json& Member(const Json& value, const char* key) {
    static const Json kNone;
    if (!value.is_object()) return kNone;
    const auto found = value.find(key);
    return found == value.end() ? kNone : *found;
}

std::string String(const Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string Text(const Json& value, const char* key) { return String(Member(value, key)); }

// A path from Heroic's files: "~" at the start is the home folder; only an absolute path counts.
std::string HeroicPath(std::string path, const SetupPlaces& places) {
    if (path == "~" || path.starts_with("~/")) path.replace(0, 1, places.home);
    return path.starts_with(PathDelim) ? ExcludeTrailingPathDelimiter(path) : std::string();
}

std::string LastName(const std::string& path) { return path.substr(path.rfind(PathDelim) + 1); }

// A game as Heroic's installed-games files list it.
struct HeroicGame {
    std::string store;    // "GOG", "Epic", "Amazon", "sideloaded"
    std::string appName;  // the name its settings file is named after
    std::string folder;
    std::string title;
};

// What each store writes: where, and how one entry of it reads.
void AddGame(std::vector<HeroicGame>& games, const char* store, const std::string& appName,
             const std::string& folder, const std::string& title, const SetupPlaces& places) {
    std::string path = HeroicPath(folder, places);
    if (path.empty()) return;
    std::string name = title.empty() ? LastName(path) : title;
    games.push_back({store, appName, std::move(path), std::move(name)});
}

std::vector<HeroicGame> GamesIn(const std::string& heroic, const SetupPlaces& places) {
    std::vector<HeroicGame> games;
    const Json gog = ReadJson(heroic + "/gog_store/installed.json");
    for (const Json& entry : Member(gog, "installed"))
        AddGame(games, "GOG", Text(entry, "appName"), Text(entry, "install_path"), "", places);
    const Json epic = ReadJson(heroic + "/legendaryConfig/legendary/installed.json");
    if (epic.is_object())
        for (const auto& [key, entry] : epic.items())
            AddGame(games, "Epic", key, Text(entry, "install_path"), Text(entry, "title"), places);
    const Json amazon = ReadJson(heroic + "/nile_config/nile/installed.json");
    if (amazon.is_array())
        for (const Json& entry : amazon)
            AddGame(games, "Amazon", Text(entry, "id"), Text(entry, "path"), "", places);
    const Json sideloaded = ReadJson(heroic + "/sideload_apps/library.json");
    for (const Json& entry : Member(sideloaded, "games")) {
        std::string folder = Text(entry, "folder_name");
        if (folder.empty()) folder = ExtractFileDir(Text(Member(entry, "install"), "executable"));
        AddGame(games, "sideloaded", Text(entry, "app_name"), folder, Text(entry, "title"), places);
    }
    return games;
}

// Heroic's folders: its own config folder, natively and from Flatpak; each once.
std::vector<std::string> HeroicFolders(const SetupPlaces& places) {
    std::vector<std::string> folders;
    for (const std::string& folder :
         {places.configHome.empty() ? std::string() : places.configHome + "/heroic",
          places.home.empty()
              ? std::string()
              : places.home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic"}) {
        if (folder.empty() || !DirectoryExists(folder)) continue;
        std::string resolved = ResolvedPath(folder);
        if (std::find(folders.begin(), folders.end(), resolved) == folders.end())
            folders.push_back(std::move(resolved));
    }
    return folders;
}

// An app name is also a file name: one that would lead out of GamesConfig names no settings.
bool IsFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// The game's setting, else the default one.
struct GameSettings {
    Json game;
    Json defaults;

    const Json& operator[](const char* key) const {
        const Json& own = Member(game, key);
        return own.is_null() ? Member(defaults, key) : own;
    }
};

Json DefaultSettings(const std::string& heroic) {
    return Member(ReadJson(heroic + "/config.json"), "defaultSettings");
}

GameSettings SettingsOf(const std::string& heroic, const std::string& appName, Json defaults) {
    return {Member(ReadJson(heroic + "/GamesConfig/" + appName + ".json"), appName.c_str()),
            std::move(defaults)};
}

bool LiesIn(const std::string& resolvedProgram, const std::string& folder) {
    return resolvedProgram.starts_with(ResolvedPath(folder) + PathDelim);
}

// Proton's script requires the Steam client's folder: Steam's root, else where Steam would be.
std::string SteamClient(const SetupPlaces& places) {
    const std::vector<std::string> roots = SteamRoots(places);
    return roots.empty() ? places.home + "/.steam/steam" : roots.front();
}

std::string Missing(const char* what, const std::string& path) {
    return "the " + std::string(what) + " that Heroic's settings name for this game, \"" + path +
           "\", is missing. Choose another for the game in Heroic";
}

class Heroic final : public Setup {
public:
    std::vector<InstalledGame> Games(const SetupPlaces& places) const override {
        std::vector<InstalledGame> installed;
        for (const std::string& heroic : HeroicFolders(places)) {
            const Json defaults = DefaultSettings(heroic);
            for (HeroicGame& game : GamesIn(heroic, places)) {
                std::string prefix;
                if (IsFileName(game.appName))
                    prefix = HeroicPath(
                        String(SettingsOf(heroic, game.appName, defaults)["winePrefix"]), places);
                installed.push_back({std::move(game.folder), "Heroic (" + game.store + ")",
                                     std::move(game.title), std::move(prefix)});
            }
        }
        return installed;
    }

    std::optional<WindowsStart> Start(const std::string& program,
                                      const SetupPlaces& places) const override {
        // The deepest game folder that holds the program: a game added by hand may name a folder
        // that holds other games.
        const std::string resolved = ResolvedPath(program);
        std::string heroicOfGame;
        std::optional<HeroicGame> holding;
        for (const std::string& heroic : HeroicFolders(places))
            for (HeroicGame& game : GamesIn(heroic, places))
                if (LiesIn(resolved, game.folder) && IsFileName(game.appName) &&
                    (!holding || game.folder.size() > holding->folder.size())) {
                    heroicOfGame = heroic;
                    holding = std::move(game);
                }
        if (!holding) return std::nullopt;
        return StartIn(SettingsOf(heroicOfGame, holding->appName, DefaultSettings(heroicOfGame)),
                       program, places);
    }

private:
    static std::optional<WindowsStart> StartIn(const GameSettings& settings,
                                               const std::string& program,
                                               const SetupPlaces& places) {
        const std::string prefix = HeroicPath(String(settings["winePrefix"]), places);
        const Json& version = settings["wineVersion"];
        const std::string type = Text(version, "type");
        const std::string bin = HeroicPath(Text(version, "bin"), places);
        if (prefix.empty() || bin.empty()) return std::nullopt;
        // A program installed in a Wine prefix other than the game's is another setup's.
        const std::string installedIn = WinePrefixOf(program);
        if (!installedIn.empty() && installedIn != ResolvedPath(prefix) &&
            installedIn != ResolvedPath(prefix + "/pfx"))
            return std::nullopt;
        if (type == "wine") {
            if (WineOverride().empty() && !IsExecutableFile(bin))
                return Failed(Missing("Wine", bin));
            return WineProgramStart(bin, prefix);
        }
        if (type == "proton") {
            if (!IsExecutableFile(bin)) return Failed(Missing("Proton", bin));
            const std::string pfx = prefix + "/pfx";
            const std::string winePrefix = DirectoryExists(pfx) ? pfx : prefix;
            return WindowsStart{
                .program = bin,
                .arguments = {"runinprefix"},
                .environment = {{"STEAM_COMPAT_DATA_PATH", prefix},
                                {"STEAM_COMPAT_CLIENT_INSTALL_PATH", SteamClient(places)},
                                {"WINEPREFIX", winePrefix}},
                .prefix = winePrefix};
        }
        return std::nullopt;
    }

    static WindowsStart Failed(std::string failure) { return {.failure = std::move(failure)}; }
};

}  // namespace

const Setup& HeroicSetup() {
    static const Heroic heroic;
    return heroic;
}

}  // namespace platform
