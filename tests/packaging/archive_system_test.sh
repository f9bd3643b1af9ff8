#!/usr/bin/env bash
# The portable archive, unpacked on a minimal Debian 12 system without Qt or libjpeg, started
# against the test's X server: --version answers; the main window opens and looks as the built
# program's does here, "No Image" in the same face; the archive's Qt, plugins and ICU are the
# ones loaded, even where the user's variables name another Qt and the system has an ICU; Start
# Rovalt starts the Wine on the PATH with the user's environment, nothing in it leading into the
# archive. Skipped, with the reason, where the archive has not been made or no such system can be
# made or entered.
#   archive_system_test.sh ARCHIVE BUILT_PROGRAM VERSION
set -euo pipefail
archive=$1
built=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
[ -f "$archive" ] || skip "no $archive; scripts/make-archive makes it"
[ "$(id -u)" -eq 0 ] || skip "entering a system root needs root"
# As in many containers, root may lack the right to mount, which making and entering one need.
unshare --mount true 2>/dev/null ||
  skip "entering a system root needs the right to mount, which unshare --mount is refused here"
root_tar=$("$here/minimal_root.sh" "${XDG_CACHE_HOME:-$HOME/.cache}/rovalt-editor-starter-tests") ||
  exit $?

program=$built
source "$here/../e2e/session.sh"
path_with_wine=$PATH  # for session.sh's start

root=$work/root
mkdir "$root"
tar -xf "$root_tar" -C "$root"
libraries=$root/usr/lib/x86_64-linux-gnu
[ ! -e "$libraries/libQt6Core.so.6" ] && [ ! -e "$libraries/libjpeg.so.62" ] ||
  fail "the system root has Qt or libjpeg"
[ -e "$libraries/libicuuc.so.72" ] || fail "the system root has no ICU of its own"
# Another Qt's libraries and plugins, which the user's variables name.
desktop_plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins
mkdir -p "$root$desktop_plugins" "$root/desktop-qt"
cp -r "$desktop_plugins/platforms" "$root$desktop_plugins/"
cp -L /usr/lib/x86_64-linux-gnu/libQt6{Core,Gui,Widgets}.so.6 "$root/desktop-qt/"

# Unpacked into a folder with a blank, as a user would.
unpacked="/home/user/Rovalt Starter"
mkdir -p "$root$unpacked" "$root/home/user/bin" "$root/home/user/runtime" "$root/records"
chmod 700 "$root/home/user/runtime"
tar -xJf "$archive" -C "$root$unpacked"
top=$unpacked/rovalt-editor-starter-$version-x86_64
game="/home/user/Games/Rovalt Demo"
mkdir -p "$root$game"
printf 'MZ' >"$root$game/Rovalt.exe"
cat >"$root/home/user/bin/wine" <<'SCRIPT'
#!/bin/sh
env >/records/wine.env
{ pwd -P; for a in "$@"; do printf '%s\n' "$a"; done; } >/records/wine
SCRIPT
chmod +x "$root/home/user/bin/wine"

user_environment=(
  HOME=/home/user PATH=/home/user/bin:/usr/bin:/bin DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb
  XDG_RUNTIME_DIR=/home/user/runtime LANG=C.UTF-8
  QT_PLUGIN_PATH="$desktop_plugins" QT_QPA_PLATFORM_PLUGIN_PATH="$desktop_plugins/platforms"
  LD_LIBRARY_PATH=/desktop-qt
)
answer=$("$here/in_root.sh" "$root" "${user_environment[@]}" "$top/EditorStarter" --version)
[ "$answer" = "EditorStarter (Rovalt Editor Starter) $version" ] || fail "--version: $answer"
# A platform the archive lacks, whose plugin lies in the folder that the user's
# QT_QPA_PLATFORM_PLUGIN_PATH names: the archive's Qt has none such and loads nothing from there.
# Qt ends the program then; the bound is for a Qt that runs with the other's plugin.
plugins_log=$(ulimit -c 0; timeout 30 "$here/in_root.sh" "$root" "${user_environment[@]}" \
  QT_QPA_PLATFORM=offscreen QT_DEBUG_PLUGINS=1 "$top/EditorStarter" 2>&1) || true
! grep -o '"/[^"]*" loaded library' <<<"$plugins_log" | grep -v "^\"$top/" ||
  fail "a plugin was loaded from outside the archive (above)"
grep -qF 'Could not find the Qt platform plugin "offscreen"' <<<"$plugins_log" ||
  fail "the archive's Qt did not report its missing platform: $plugins_log"
# Every library and plugin finds what it needs here, the Wayland ones too, which no X server
# of the test loads.
missing=$("$here/in_root.sh" "$root" PATH=/usr/bin:/bin /bin/sh -c '
  for file in "$1/EditorStarter" "$1"/lib/* "$1"/plugins/*/*; do
    ldd "$file" | grep "not found" | sed "s|^|$file: |"
  done' sh "$top")
[ -z "$missing" ] || fail "libraries not found: $missing"

# What the built program shows here, with the system's Qt and fonts.
preview() { import -window "$window" "$work/shot.png" && convert "$work/shot.png" -crop 320x200+368+56 +repage "$1"; }
mkdir -p "$work/game"
start "$work/game"
preview "$work/built.png"
kill "$app_pid"
wait "$app_pid" || true

program=$work/in-root
printf '#!/bin/sh\nexec %q %q %s %q "$@"\n' "$here/in_root.sh" "$root" \
  "$(printf '%q ' "${user_environment[@]}")" "$top/EditorStarter" >"$program"
chmod +x "$program"
start "$work" "" "$game/"
wait_for preview "$work/archive.png" || fail "no preview drawn"
# Inside the placeholder's frame, the text is all that is not white.
[ "$(convert "$work/archive.png" -crop 300x180+10+10 -format %k info:)" -gt 1 ] ||
  fail "no \"No Image\" is drawn"
[ "$(compare -metric AE "$work/built.png" "$work/archive.png" null: 2>&1)" = 0 ] ||
  fail "the preview differs from the built program's"

# The loaded libraries and plugins: Qt and ICU from the archive alone.
maps=$(sed -n 's|^[^/]*\(/.*\.so[^/]*\)$|\1|p' "/proc/$(xdotool getwindowpid "$window")/maps" | sort -u)
prefix=$root$top
for library in libQt6Core libQt6Gui libicuuc libicui18n libjpeg libz; do
  grep -q "^$prefix/lib/$library\.so" <<<"$maps" || fail "$library is not the archive's: $maps"
done
grep -q "^$prefix/plugins/platforms/libqxcb\.so" <<<"$maps" || fail "the archive's xcb plugin is not loaded"
! grep -E "libQt6|libicu|qt6/plugins" <<<"$maps" | grep -v "^$prefix/" ||
  fail "Qt or ICU is loaded from outside the archive"

start_rovalt
wait_for test -f "$root/records/wine" || fail "Start Rovalt did not start wine"
printf '%s\n' "$game" "$game/Rovalt.exe" | diff - "$root/records/wine" || fail "wine was started otherwise"
! grep -F "$top" "$root/records/wine.env" || fail "wine's environment leads into the archive"
for variable in QT_PLUGIN_PATH=$desktop_plugins QT_QPA_PLATFORM_PLUGIN_PATH=$desktop_plugins/platforms \
  LD_LIBRARY_PATH=/desktop-qt; do
  grep -qx "$variable" "$root/records/wine.env" || fail "wine did not get the user's $variable"
done
