#!/usr/bin/env bash
# The built launcher under a real X server starts the game's programs with the environment that a
# compiled program sees: PWD names the working folder, also after Search moved the location, the
# game's prefix is WINEPREFIX over an inherited one, and each variable is there once. Wine is a
# compiled stand-in that reports its folder and, for each variable, what getenv gives and how
# many entries name it (a shell script takes the last of two, Wine's loader the first); the report
# is its output, so it lands in the program's start log.
# Usage: environment_e2e.sh EDITOR_STARTER ENVIRONMENT_REPORT
set -euo pipefail
program=$1
report=$2
source "$(dirname "$0")/session.sh"

# Two games, each in a Wine prefix of its own; the second is reached through a symlink.
first_prefix=$HOME/.wine-rovalt
second_prefix="$HOME/Games/rovalt 2"
for wine_prefix in "$first_prefix" "$second_prefix"; do
  mkdir -p "$wine_prefix/drive_c/Games/Rovalt"
  printf 'WINE REGISTRY Version 2\n' >"$wine_prefix/system.reg"
  printf 'MZ' | tee "$wine_prefix/drive_c/Games/Rovalt/"{Rovalt,editor}.exe >/dev/null
done
first_game=$first_prefix/drive_c/Games/Rovalt
second_game=$second_prefix/drive_c/Games/Rovalt
ln -s "$second_game" "$HOME/Rovalt 2"
mkdir -p "$work/bin"
ln -s "$report" "$work/bin/wine"
path_with_wine=$work/bin:$PATH

# expect_environment PROGRAM FOLDER PWD WINEPREFIX: the report in PROGRAM's log says it ran in
# FOLDER with these two variables, and every variable once.
expect_environment() {
  local log=$XDG_STATE_HOME/rovalt-editor-starter/$1.log
  wait_for grep -qx end "$log" 2>/dev/null || fail "$1 did not report"
  grep -qFx "folder $2" "$log" || fail "$1 ran elsewhere: $(cat "$log")"
  grep -qFx "variable 1 PWD=$3" "$log" || fail "$1 had another PWD: $(grep " PWD=" "$log")"
  grep -qFx "variable 1 WINEPREFIX=$4" "$log" ||
    fail "$1 had another WINEPREFIX: $(grep " WINEPREFIX=" "$log")"
  if grep '^variable ' "$log" | grep -v '^variable 1 '; then fail "$1 had the above more than once"; fi
}

# Started in the first game with a prefix of the user's in the environment.
WINEPREFIX=$HOME/.wine start "$work" "" "$first_game"
create
expect_environment editor.exe "$first_game" "$first_game" "$first_prefix"
# Search moves the location to the second game, by its link, typed with a trailing "/".
choose_location "$HOME/Rovalt 2/"
start_rovalt
expect_environment Rovalt.exe "$second_game" "$HOME/Rovalt 2" "$second_prefix"
exit_button
expect_exit_zero
echo "PASS"
