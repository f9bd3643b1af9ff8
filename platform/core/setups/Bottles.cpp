/*
 * Lists the bottles as games and finds the Wine build that a bottle's settings name. Games goes
 * down from two data folders to each bottle, while Start climbs from the program to its prefix and
 * from there to the runners beside it. Both read bottle.yml anew on each call, so changed settings
 * count at the next one.
 */
#include "platform/core/setups/Bottles.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/core/FolderWalk.h"
#include "platform/core/setups/PlainPrefix.h"
#include "platform/core/setups/SetupYaml.h"
#include "platform/core/setups/WineProgram.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

class Bottles final : public Setup {
public:
    std::vector<InstalledGame> Games(const SetupPlaces& places) const override {
        std::vector<InstalledGame> games;
        const std::string flatpak =
            places.home + "/.var/app/com.usebottles.bottles/data/bottles/bottles";
        for (const std::string& bottles : {places.dataHome + "/bottles/bottles", flatpak}) {
            if (!bottles.starts_with(PathDelim)) continue;
            // Marks where this folder's games begin, so that the sort below keeps the native
            // bottles ahead of the Flatpak ones.
            const size_t first = games.size();
            for (const FolderEntry& entry : ReadFolder(bottles)) {
                const std::string bottle = bottles + PathDelim + entry.Name;
                const std::string settings = YamlFile(bottle + "/bottle.yml");
                if (!entry.Folder || settings.empty()) continue;
                const std::string name = YamlValue(settings, "", "Name");
                games.push_back({.folder = bottle + "/drive_c",
                                 .setup = "Bottles",
                                 .name = name.empty() ? entry.Name : name,
                                 .prefix = bottle});
            }
            std::sort(
                games.begin() + static_cast<std::ptrdiff_t>(first), games.end(),
                [](const InstalledGame& a, const InstalledGame& b) { return a.prefix < b.prefix; });
        }
        return games;
    }

    std::optional<WindowsStart> Start(const std::string& program,
                                      const SetupPlaces& /*places*/) const override {
        const std::string prefix = WinePrefixOf(program);
        const fs::path bottles = fs::path(prefix).parent_path();
        // For the prefix /d/bottles/bottles/Game the parent is /d/bottles/bottles, and the runners
        // are looked for in /d/bottles/runners. The prefix comes with symlinks resolved, so it is
        // the real parent folder that must have this name.
        if (prefix.empty() || bottles.filename() != "bottles") return std::nullopt;
        const std::string runner =
            RunnerFolder((bottles.parent_path() / "runners").string(),
                         YamlValue(YamlFile(prefix + "/bottle.yml"), "", "Runner"));
        // Returning nothing, not a failure text, leaves the program to the setups asked after this
        // one.
        if (runner.empty() || !IsExecutableFile(runner + "/bin/wine")) return std::nullopt;
        return WineProgramStart(runner + "/bin/wine", prefix);
    }
};

}  // namespace

const Setup& BottlesSetup() {
    static const Bottles setup;
    return setup;
}

}  // namespace platform
