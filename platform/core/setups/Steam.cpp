#include "platform/core/setups/Steam.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/core/FolderWalk.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

using FileReader = Steam::FileReader;

// A library and the Steam root that lists it: the root's files say how its games start.
struct Library {
    std::string folder;
    std::string root;
};

struct App {
    std::string id;
    std::string installDir;
    std::string name;
};

// Asked of every app: a plain stat, without the paths and error codes of std::filesystem.
bool IsOfKind(const std::string& path, mode_t kind) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

bool IsFolder(const std::string& path) { return IsOfKind(path, S_IFDIR); }

bool IsFile(const std::string& path) { return IsOfKind(path, S_IFREG); }

bool IsNumber(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name that stays one folder inside the folder it is joined to.
bool IsFolderName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos;
}

bool HoldsProton(const std::string& folder) {
    return !folder.empty() && IsExecutableFile(folder + "/proton");
}

std::optional<Vdf> ReadVdf(FileReader read, const std::string& path) {
    const std::optional<std::string> text = read(path);
    return text ? ParseVdf(*text) : std::nullopt;
}

// The section at the end of the path of keys, or null.
const Vdf* SectionAt(const std::optional<Vdf>& file, std::initializer_list<std::string_view> keys) {
    const Vdf* section = file ? &*file : nullptr;
    for (const std::string_view key : keys) section = section ? section->Section(key) : nullptr;
    return section;
}

// The section would outlive its file.
const Vdf* SectionAt(std::optional<Vdf>&& file,
                     std::initializer_list<std::string_view> keys) = delete;

bool AnyEntry(const fs::directory_entry&) { return true; }

bool IsLink(const fs::directory_entry& entry) {
    std::error_code failure;
    return entry.is_symlink(failure);
}

// The names in the folder of the entries wanted, in byte order, so that the first to apply is
// always the same.
std::vector<std::string> Names(const std::string& folder,
                               bool (*wanted)(const fs::directory_entry&) = AnyEntry) {
    std::vector<std::string> names;
    std::error_code failure;
    for (fs::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure))
        if (wanted(*entry)) names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The library folders a root's libraryfolders.vdf lists; nothing when neither file has the list.
std::vector<std::string> ListedLibraries(FileReader read, const std::string& root) {
    for (const char* file : {"/config/libraryfolders.vdf", "/steamapps/libraryfolders.vdf"}) {
        const std::optional<Vdf> libraries = ReadVdf(read, root + file);
        const Vdf* list = SectionAt(libraries, {"libraryfolders"});
        if (!list) continue;
        std::vector<std::string> folders;
        for (const Vdf& entry : list->entries) {
            const std::string* path = entry.isSection ? entry.Text("path") : &entry.text;
            if (IsNumber(entry.key) && path && path->starts_with(PathDelim))
                folders.push_back(*path);
        }
        return folders;
    }
    return {};
}

// Every library of every root, each once, by its resolved folder.
std::vector<Library> Libraries(FileReader read, const SetupPlaces& places) {
    std::vector<Library> libraries;
    // A list may be long and name a folder many times, or many that are gone: each name is
    // looked at once, and resolved only when it holds a library.
    std::set<std::string> named, known;
    for (const std::string& root : SteamRoots(places)) {
        std::vector<std::string> folders = ListedLibraries(read, root);
        folders.insert(folders.begin(), root);
        for (const std::string& listed : folders) {
            if (!named.insert(listed).second || !IsFolder(listed + "/steamapps")) continue;
            std::string folder = ResolvedPath(listed);
            if (known.insert(folder).second) libraries.push_back({std::move(folder), root});
        }
    }
    return libraries;
}

// The app ids of the library's manifests, "steamapps/appmanifest_APPID.acf", in name order.
std::vector<std::string> ManifestIds(const Library& library) {
    constexpr std::string_view start = "appmanifest_", end = ".acf";
    const auto idOf = [&](std::string_view name) {
        return name.substr(std::min(name.size(), start.size()),
                           name.size() - std::min(name.size(), start.size() + end.size()));
    };
    // Only a manifest's name is looked at further: steamapps holds a file for every app.
    const auto isManifest = [&](std::string_view name) {
        return name.starts_with(start) && name.ends_with(end) && IsNumber(idOf(name));
    };
    std::vector<std::string> ids;
    for (const FolderEntry& entry : ReadFolder(library.folder + "/steamapps", isManifest))
        ids.emplace_back(idOf(entry.Name));
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<App> ReadApp(FileReader read, const Library& library, const std::string& id) {
    const std::optional<Vdf> manifest =
        ReadVdf(read, library.folder + "/steamapps/appmanifest_" + id + ".acf");
    const Vdf* state = SectionAt(manifest, {"AppState"});
    const std::string* installDir = state ? state->Text("installdir") : nullptr;
    if (!installDir || !IsFolderName(*installDir)) return std::nullopt;
    const std::string* name = state->Text("name");
    return App{id, *installDir, name && !name->empty() ? *name : *installDir};
}

// The folders of the library's steamapps/common that may be the program's game folder: the one
// the program's path names, as given and with its links resolved, else each link there that leads
// to where the program lies, as a game moved to another drive and linked back is.
std::vector<std::string> FoldersHolding(const Library& library, const std::string& given,
                                        const std::string& resolved) {
    const std::string common = library.folder + "/steamapps/common/";
    std::vector<std::string> folders;
    for (const std::string* path : {&given, &resolved})
        if (const size_t end = path->find(PathDelim, common.size());
            path->starts_with(common) && end != path->npos)
            folders.push_back(path->substr(common.size(), end - common.size()));
    if (folders.empty())
        for (const std::string& link : Names(common, IsLink))
            if (resolved.starts_with(ResolvedPath(common + link) + PathDelim))
                folders.push_back(link);
    return folders;
}

std::string GameFolder(const Library& library, const App& app) {
    return library.folder + "/steamapps/common/" + app.installDir;
}

// The app's compatdata folder that holds a prefix, in any library: the one whose pfx.lock was
// written last when several do (a game moved to another library leaves its old one behind).
std::string CompatData(const std::vector<Library>& libraries, const std::string& id) {
    std::string newest;
    fs::file_time_type newestLock = fs::file_time_type::min();
    for (const Library& library : libraries) {
        std::string folder = library.folder + "/steamapps/compatdata/" + id;
        if (!IsFolder(folder + "/pfx")) continue;
        std::error_code failure;
        fs::file_time_type lock = fs::last_write_time(folder + "/pfx.lock", failure);
        if (failure) lock = fs::file_time_type::min();
        if (newest.empty() || lock > newestLock) {
            newest = std::move(folder);
            newestLock = lock;
        }
    }
    return newest;
}

// The Proton folder the game last ran with, as config_info's second line names it.
std::string LastProton(FileReader read, const std::string& compatData) {
    const std::optional<std::string> text = read(compatData + "/config_info");
    if (!text) return {};
    const size_t first = text->find('\n');
    if (first == text->npos) return {};
    std::string_view line = std::string_view(*text).substr(first + 1);
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    for (const std::string_view fonts : {"/files/share/fonts/", "/dist/share/fonts/"})
        if (line.starts_with(PathDelim) && line.ends_with(fonts))
            return std::string(line.substr(0, line.size() - fonts.size()));
    return {};
}

// The compatibility tool that config.vdf maps the app to, else every app to; empty for none.
std::string MappedTool(FileReader read, const std::string& root, const std::string& id) {
    const std::optional<Vdf> config = ReadVdf(read, root + "/config/config.vdf");
    const Vdf* mapping = SectionAt(
        config, {"InstallConfigStore", "Software", "Valve", "Steam", "CompatToolMapping"});
    for (const std::string& key : {id, std::string("0")}) {
        const Vdf* entry = mapping ? mapping->Section(key) : nullptr;
        const std::string* name = entry ? entry->Text("name") : nullptr;
        if (name && !name->empty()) return *name;
    }
    return {};
}

// The folders custom tools are installed in, as Steam looks in them: the root's own, the
// system's, then each absolute one STEAM_EXTRA_COMPAT_TOOLS_PATHS names; each once, so that no
// file is read twice.
std::vector<std::string> ToolFolders(const std::string& root, const std::string& systemTools) {
    std::vector<std::string> named = AbsoluteFolders("STEAM_EXTRA_COMPAT_TOOLS_PATHS");
    named.insert(named.begin(), {root + "/compatibilitytools.d", systemTools});
    std::vector<std::string> folders;
    for (const std::string& folder : named)
        if (std::string resolved = ResolvedPath(folder);
            std::find(folders.begin(), folders.end(), resolved) == folders.end())
            folders.push_back(std::move(resolved));
    return folders;
}

// A custom tool of that name in FOLDER/*/compatibilitytool.vdf of a tool folder, by its
// "install_path": "." for the file's own folder, a path relative to it, or an absolute one.
std::string CustomTool(FileReader read, const std::vector<std::string>& toolFolders,
                       const std::string& name) {
    for (const std::string& tools : toolFolders) {
        for (const std::string& entry : Names(tools)) {
            const std::string folder = (fs::path(tools) / entry).string();
            const std::optional<Vdf> file = ReadVdf(read, folder + "/compatibilitytool.vdf");
            const Vdf* tool = SectionAt(file, {"compatibilitytools", "compat_tools", name});
            const std::string* installPath = tool ? tool->Text("install_path") : nullptr;
            if (!installPath || installPath->empty()) continue;
            std::string proton = ExcludeTrailingPathDelimiter(
                (fs::path(folder) / *installPath).lexically_normal().string());
            if (HoldsProton(proton)) return proton;
        }
    }
    return {};
}

// The folders of steamapps/common a tool's name stands for: its own name, as a tool copied
// there is named, and for Valve's own Protons the folder Steam installs them in. Valve names
// them by version without the dot: "proton_9" is "Proton 9.0", "proton_10" "Proton 10.0",
// "proton_63" "Proton 6.3" and "proton_513" "Proton 5.13", so a number of several digits is
// tried both ways.
std::vector<std::string> CommonFolders(const std::string& name) {
    constexpr std::string_view valve = "proton_";
    std::vector<std::string> folders{name};
    const std::string_view version =
        std::string_view(name).substr(std::min(name.size(), valve.size()));
    if (name == "proton_experimental") {
        folders.emplace_back("Proton - Experimental");
    } else if (name == "proton_hotfix") {
        folders.emplace_back("Proton Hotfix");
    } else if (name.starts_with(valve) && IsNumber(version)) {
        folders.push_back("Proton " + std::string(version) + ".0");
        if (version.size() > 1)
            folders.push_back("Proton " + std::string(version.substr(0, 1)) + "." +
                              std::string(version.substr(1)));
    }
    return folders;
}

// The folder of the tool that config.vdf maps the app to, when it holds "proton".
std::string MappedProton(FileReader read, const std::vector<Library>& libraries,
                         const std::vector<std::string>& toolFolders, const std::string& tool) {
    if (!IsFolderName(tool)) return {};
    if (std::string proton = CustomTool(read, toolFolders, tool); !proton.empty()) return proton;
    for (const std::string& folder : CommonFolders(tool))
        for (const Library& each : libraries)
            if (std::string proton = each.folder + "/steamapps/common/" + folder;
                HoldsProton(proton))
                return proton;
    return {};
}

WindowsStart Failed(std::string reason) { return {.failure = std::move(reason)}; }

std::string NoPrefixYet(const App& app, const std::string& compatData) {
    return "the game's Wine prefix does not exist yet: Steam makes it in \"" + compatData +
           "/pfx\" when the game first starts. Start \"" + app.name +
           "\" once from Steam, then try again";
}

std::string NoProton(const std::string& lastProton, const std::string& tool) {
    std::string missing;
    if (!lastProton.empty()) missing = "\"" + lastProton + "\", which it last ran with";
    if (!lastProton.empty() && !tool.empty()) missing += ", and ";
    if (!tool.empty()) missing += "\"" + tool + "\", which Steam's settings choose for it";
    if (missing.empty()) return "Steam names no Proton for the game. Start it once from Steam";
    return "the game's Proton is missing: " + missing +
           ". Install it again in Steam, or choose another one in the game's properties under "
           "Compatibility and start the game once from Steam";
}

WindowsStart StartApp(FileReader read, const std::string& systemTools,
                      const std::vector<Library>& libraries, const Library& library,
                      const App& app) {
    const std::string compatData = CompatData(libraries, app.id);
    if (compatData.empty())
        return Failed(NoPrefixYet(app, library.folder + "/steamapps/compatdata/" + app.id));
    const std::string lastProton = LastProton(read, compatData);
    std::string proton = lastProton, tool;
    if (!HoldsProton(proton)) {
        tool = MappedTool(read, library.root, app.id);
        proton = MappedProton(read, libraries, ToolFolders(library.root, systemTools), tool);
    }
    if (proton.empty()) return Failed(NoProton(lastProton, tool));
    const std::string prefix = compatData + "/pfx";
    return {.program = proton + "/proton",
            .arguments = {"runinprefix"},
            .environment = {{"STEAM_COMPAT_DATA_PATH", compatData},
                            {"STEAM_COMPAT_CLIENT_INSTALL_PATH", library.root},
                            {"SteamAppId", app.id},
                            {"SteamGameId", app.id},
                            {"WINEPREFIX", prefix}},
            .prefix = prefix};
}

}  // namespace

std::vector<std::string> SteamRoots(const SetupPlaces& places) {
    std::vector<std::string> roots;
    if (!places.home.starts_with(PathDelim)) return roots;
    for (const char* relative :
         {"/.steam/steam", "/.steam/root", "/.local/share/Steam", "/.steam/debian-installation",
          "/.var/app/com.valvesoftware.Steam/.local/share/Steam",
          "/.var/app/com.valvesoftware.Steam/data/Steam",
          "/snap/steam/common/.local/share/Steam"}) {
        std::string root = ResolvedPath(places.home + relative);
        if (IsFolder(root + "/steamapps") &&
            std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(std::move(root));
    }
    return roots;
}

std::vector<InstalledGame> Steam::Games(const SetupPlaces& places) const {
    std::vector<InstalledGame> games;
    const std::vector<Library> libraries = Libraries(read_, places);
    for (const Library& library : libraries) {
        for (const std::string& id : ManifestIds(library)) {
            const std::optional<App> app = ReadApp(read_, library, id);
            if (!app) continue;
            std::string folder = GameFolder(library, *app);
            // Steam's own tools, Proton among them, are apps too, but no games.
            if (!IsFolder(folder) || IsFile(folder + "/toolmanifest.vdf")) continue;
            const std::string compatData = CompatData(libraries, id);
            games.push_back({.folder = std::move(folder),
                             .setup = "Steam",
                             .name = app->name,
                             .prefix = compatData.empty() ? "" : compatData + "/pfx"});
        }
    }
    return games;
}

std::optional<WindowsStart> Steam::Start(const std::string& program,
                                         const SetupPlaces& places) const {
    const std::string given = TidyPath(program), resolved = ResolvedPath(program);
    const std::vector<Library> libraries = Libraries(read_, places);
    for (const Library& library : libraries) {
        const std::vector<std::string> folders = FoldersHolding(library, given, resolved);
        if (folders.empty()) continue;
        for (const std::string& id : ManifestIds(library))
            if (const std::optional<App> app = ReadApp(read_, library, id);
                app && std::find(folders.begin(), folders.end(), app->installDir) != folders.end())
                return StartApp(read_, systemTools_, libraries, library, *app);
    }
    return std::nullopt;
}

const Setup& SteamSetup() {
    static const Steam steam;
    return steam;
}

}  // namespace platform
