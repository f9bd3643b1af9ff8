/*
 * Recognises Wine prefixes by what lies in them, lists those directly in the home folder, and
 * starts programs with the system's own Wine. The same test serves both directions: Games applies
 * it to folders going down, WinePrefixOf to each folder going up from a program. Other setups
 * compare the result of WinePrefixOf with their own resolved paths, so it has to stay a resolved
 * path.
 */
#include "platform/core/setups/PlainPrefix.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/core/FolderWalk.h"
#include "platform/core/setups/WineProgram.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The error code overloads make a folder that can't be examined count as no prefix instead of
// throwing.
bool IsPrefix(const fs::path& folder) {
    std::error_code failure;
    return fs::is_directory(folder / "drive_c", failure) &&
           fs::is_regular_file(folder / "system.reg", failure);
}

class PlainPrefix final : public Setup {
public:
    std::vector<InstalledGame> Games(const SetupPlaces& places) const override {
        std::vector<InstalledGame> games;
        if (!places.home.starts_with(PathDelim)) return games;
        // Only the names wanted are looked at: a link of the home to a network folder that stops
        // answering is never touched.
        const auto isWineFolder = [](std::string_view name) { return name.starts_with(".wine"); };
        for (const FolderEntry& entry : ReadFolder(places.home, isWineFolder)) {
            const std::string prefix = places.home + PathDelim + entry.Name;
            if (entry.Folder && IsPrefix(prefix))
                games.push_back({.folder = prefix + "/drive_c",
                                 .setup = "Wine",
                                 .name = "~/" + entry.Name,
                                 .prefix = prefix});
        }
        std::sort(games.begin(), games.end(),
                  [](const InstalledGame& a, const InstalledGame& b) { return a.name < b.name; });
        return games;
    }

    std::optional<WindowsStart> Start(const std::string& program,
                                      const SetupPlaces& /*places*/) const override {
        return WineProgramStart(FindProgram("wine"), WinePrefixOf(program));
    }
};

}  // namespace

std::string WinePrefixOf(const std::string& program) {
    if (!FileExists(program)) return {};
    const std::string resolved = ResolvedPath(program);
    // For /h/.wine/drive_c/Game/a.exe this tests Game, then drive_c, then stops at .wine. Going
    // upwards makes the inner of two nested prefixes win.
    for (fs::path folder = fs::path(resolved).parent_path();; folder = folder.parent_path()) {
        if (IsPrefix(folder)) return folder.string();
        // The root is its own parent, which ends the climb after the root itself has been tested.
        if (folder == folder.parent_path()) return {};
    }
}

const Setup& PlainPrefixSetup() {
    static const PlainPrefix setup;
    return setup;
}

}  // namespace platform
