#!/usr/bin/env bash
# The built launcher under a real X server, with the game installed by Steam in a second library
# on another drive: the editor and the game run through the Proton the game's prefix belongs to,
# in that prefix, with the variables Proton's script needs, which the start log lists. A game Steam
# never started has no prefix yet: the error box says so and nothing starts. A first start finds
# the Steam game, and a game folder linked to where the game lies is still Steam's. A recording
# stand-in takes the place of the Proton; HOME and the XDG folders lie inside the test's folder.
# Usage: steam_e2e.sh EDITOR_STARTER
set -euo pipefail
program=$1
source "$(dirname "$0")/session.sh"

steam=$HOME/.local/share/Steam
library="$work/Games SSD/SteamLibrary"
mkdir -p "$steam/steamapps" "$steam/config" "$HOME/.steam" "$library/steamapps"
ln -s "$steam" "$HOME/.steam/steam"
cat >"$steam/config/libraryfolders.vdf" <<VDF
"libraryfolders"
{
	"0"
	{
		"path"		"$steam"
		"label"		""
	}
	"1"
	{
		"path"		"$library"
		"label"		"Games \"SSD\""
	}
}
VDF

# install LIBRARY APPID FOLDER: the game as Steam installs it, every file with the execute bit.
install() {
  local game=$1/steamapps/common/$3
  printf '"AppState"\n{\n\t"appid"\t\t"%s"\n\t"name"\t\t"Rovalt"\n\t"installdir"\t\t"%s"\n}\n' \
    "$2" "$3" >"$1/steamapps/appmanifest_$2.acf"
  mkdir -p "$game"
  printf 'MZ' >"$game/Rovalt.exe"
  printf 'MZ' >"$game/editor.exe"
  chmod +x "$game/Rovalt.exe" "$game/editor.exe"
}
install "$library" 2345670 Rovalt
install "$steam" 2345680 "Rovalt Demo"

proton="$steam/steamapps/common/Proton 9.0 (Beta)"
compat_data=$library/steamapps/compatdata/2345670
mkdir -p "$compat_data/pfx/drive_c"
touch "$compat_data/pfx.lock"
printf '9.0-203\n%s/files/share/fonts/\n' "$proton" >"$compat_data/config_info"
stand_in "$proton/proton" proton STEAM_COMPAT_DATA_PATH STEAM_COMPAT_CLIENT_INSTALL_PATH \
  SteamAppId SteamGameId
wine_and_opener_stand_ins

# expect_proton ACTION FOLDER ARGUMENT...: the action starts the Proton in the folder with exactly
# these arguments, in the game's prefix.
expect_proton() {
  expect_in_prefix proton "$compat_data/pfx" "$@"
  expect_variables proton "STEAM_COMPAT_DATA_PATH=$compat_data" \
    "STEAM_COMPAT_CLIENT_INSTALL_PATH=$steam" SteamAppId=2345670 SteamGameId=2345670
}

# The game in the second library runs through the Proton it last ran with, though wine is on the
# PATH and WINE names another: Proton is no Wine program.
game=$library/steamapps/common/Rovalt
WINE=$work/bin/wine start "$work" "" "$game"
expect_proton start_rovalt "$game" runinprefix "$game/Rovalt.exe"
expect_proton create "$game" runinprefix "$game/editor.exe" -x 640 -y 480 -tx 640 -ty 400 Unnamed.trk
exit_button
expect_exit_zero

# A game Steam never started has no prefix yet: the box says what to do, and nothing starts.
demo="$steam/steamapps/common/Rovalt Demo"
start "$work" "" "$demo"
expect_refused start_rovalt "Cannot open \"$demo/Rovalt.exe\": the game's Wine prefix does not exist yet: Steam makes it in \"$steam/steamapps/compatdata/2345680/pfx\" when the game first starts. Start \"Rovalt\" once from Steam, then try again"
exit_button
expect_exit_zero

# A first start with nothing remembered, from the desktop menu in the home folder, finds the
# newest of Steam's games, in the second library, and runs it through its Proton.
rm -rf "$XDG_CONFIG_HOME/rovalt-editor-starter"
touch -d "@$(($(date +%s) + 60))" "$game/Rovalt.exe"
start "$HOME"
expect_proton start_rovalt "$game" runinprefix "$game/Rovalt.exe"
exit_button
expect_exit_zero

# Its log names the Proton and the variables the start set, so the command can be run again.
log=$XDG_STATE_HOME/rovalt-editor-starter/Rovalt.exe.log
for line in "proton: $proton/proton" "prefix: $compat_data/pfx" \
  "env: STEAM_COMPAT_DATA_PATH='$compat_data'" "env: SteamAppId=2345670"; do
  grep -qxF "$line" "$log" || fail "the log lacks \"$line\": $(cat "$log")"
done

# The game moved to another folder by hand and linked back into Steam's: still Steam's game.
elsewhere="$work/Elsewhere/Rovalt"
mkdir -p "$work/Elsewhere"
mv "$game" "$elsewhere"
ln -s "$elsewhere" "$game"
start "$work" "" "$game"
expect_proton start_rovalt "$elsewhere" runinprefix "$game/Rovalt.exe"
exit_button
expect_exit_zero
echo "PASS"
