#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/setups/Setup.h"
#include "platform/core/setups/Vdf.h"

namespace platform {

// Steam with Proton. Steam keeps a game in LIBRARY/steamapps/common/INSTALLDIR, the folder its
// app manifest names, and the game's Wine prefix in LIBRARY/steamapps/compatdata/APPID/pfx, made
// by the Proton the game last ran with. Only that Proton runs the game's programs: the prefix's
// files point into it, and another Wine would "update" the prefix.
//
//  - Steam roots: ~/.steam/steam, ~/.steam/root, ~/.local/share/Steam,
//    ~/.steam/debian-installation, Flatpak's ~/.var/app/com.valvesoftware.Steam/.local/share/Steam
//    and .../data/Steam, Snap's ~/snap/steam/common/.local/share/Steam: each folder that holds
//    "steamapps", symlinks resolved, once.
//  - Libraries: each root, then the numbered entries of its config/libraryfolders.vdf (else of
//    steamapps/libraryfolders.vdf): a section's "path", or in the older shape the text itself.
//  - The game: a program whose path, as given or with its links resolved, lies in
//    steamapps/common/INSTALLDIR of a library, or that lies where a link of that name there leads.
//  - The prefix: compatdata/APPID/pfx in any library; the one whose pfx.lock is newest when
//    several are.
//  - The Proton: the folder before "/files/share/fonts/" (or "/dist/share/fonts/") on the
//    second line of compatdata/APPID/config_info; when that holds no "proton" any more, the tool
//    that config/config.vdf maps the app to ("CompatToolMapping": the app's entry, else "0"),
//    found by the "install_path" of its compatibilitytool.vdf in a folder of custom tools
//    (ROOT/compatibilitytools.d, the system's, then those of $STEAM_EXTRA_COMPAT_TOOLS_PATHS),
//    or as a folder of a library's steamapps/common.
//  - The start: PROTON/proton runinprefix PROGRAM ARGUMENTS..., with the variables Proton's
//    script needs: STEAM_COMPAT_DATA_PATH, STEAM_COMPAT_CLIENT_INSTALL_PATH, SteamAppId,
//    SteamGameId, and WINEPREFIX. "runinprefix" runs the program in the prefix as it is, without
//    updating it.
// Each file is read once a question, at most kVdfFileLimit of it.
class Steam final : public Setup {
public:
    // How Steam's files are read: ReadStoreFile, or a test's reader that counts.
    using FileReader = std::optional<std::string> (*)(const std::string& path);
    // systemTools: the system's folder of custom tools, where distributions' packages of them
    // install; a test's own folder in tests.
    explicit Steam(FileReader read = ReadStoreFile,
                   std::string systemTools = "/usr/share/steam/compatibilitytools.d")
        : read_(read), systemTools_(std::move(systemTools)) {}

    std::vector<InstalledGame> Games(const SetupPlaces& places) const override;
    std::optional<WindowsStart> Start(const std::string& program,
                                      const SetupPlaces& places) const override;

private:
    FileReader read_;
    std::string systemTools_;
};

// The Steam roots of the home folder: each of the folders above that holds "steamapps",
// resolved, once.
std::vector<std::string> SteamRoots(const SetupPlaces& places);

// The Steam setup that Setups() asks, reading Steam's files with ReadStoreFile.
const Setup& SteamSetup();

}  // namespace platform
