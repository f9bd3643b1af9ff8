#!/usr/bin/env bash
# The archive's install.sh, run from a folder with an untidy name reached through a symlink:
# it puts a valid desktop entry that starts the unpacked program, and the icons at every size,
# into ~/.local/share (or $XDG_DATA_HOME when that is absolute) and writes nothing else;
# --uninstall takes exactly those away again.
#   archive_install_test.sh ARCHIVE VERSION
set -euo pipefail
archive=$1
version=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$archive" ] || { echo "SKIPPED: no $archive; scripts/make-archive makes it"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

id=example.rovalt_editor.EditorStarter
folder="$work/Games & \"Tools\" \$HOME back\\slash"
mkdir -p "$folder"
tar -xJf "$archive" -C "$folder"
unpacked=$folder/rovalt-editor-starter-$version-x86_64
ln -s "$unpacked" "$work/starter"
# The program's stand-in records how it was started.
cat >"$unpacked/EditorStarter" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$0" >"$work/started"
SCRIPT

icons=(16 24 32 48 64 128 256)
# check DATA_FOLDER: after install.sh, the entry and the icons are there, and the entry starts
# the program; before and after, nothing else in the home and the archive differs.
check() {
  local data=$1 entry=$1/applications/$id.desktop
  find "$HOME" "$unpacked" | sort >"$work/before"
  "$work/starter/install.sh" || fail "install.sh failed"
  desktop-file-validate "$entry" || fail "the installed entry is not valid"
  for size in "${icons[@]}"; do
    cmp "$unpacked/share/icons/hicolor/${size}x$size/apps/rovalt-editor-starter.png" \
      "$data/icons/hicolor/${size}x$size/apps/rovalt-editor-starter.png" ||
      fail "no $size px icon"
  done
  find "$HOME" "$unpacked" | sort | comm -13 "$work/before" - |
    grep -vxF -e "$entry" -e "$data/applications/mimeinfo.cache" |
    grep -v "^$data/icons/hicolor\(/[0-9]*x[0-9]*\(/apps\(/rovalt-editor-starter\.png\)\?\)\?\)\?$" |
    grep -vxF -e "$data" -e "$data/icons" -e "$data/applications" -e "$HOME/.local" &&
    fail "install.sh wrote more (above)"
  find "$HOME" "$unpacked" | sort | comm -23 "$work/before" - | grep . && fail "install.sh removed files"
  # As the desktop's menu starts it (GLib's launcher does as GNOME's and others' do).
  rm -f "$work/started"
  gio launch "$entry" 2>/dev/null
  for _ in $(seq 100); do [ -f "$work/started" ] && break; sleep 0.1; done
  [ "$(cat "$work/started" 2>/dev/null)" = "$unpacked/EditorStarter" ] ||
    fail "the entry does not start the unpacked program: $(grep ^Exec= "$entry")"

  "$work/starter/install.sh" --uninstall || fail "install.sh --uninstall failed"
  [ ! -e "$entry" ] || fail "the entry stays"
  ! find "$data/icons" -name rovalt-editor-starter.png | grep . || fail "icons stay"
  [ -f "$data/applications/other.desktop" ] && [ -f "$data/icons/hicolor/48x48/apps/other.png" ] ||
    fail "--uninstall took away the files of others"
}

export HOME=$work/home
mkdir -p "$HOME/.local/share/applications" "$HOME/.local/share/icons/hicolor/48x48/apps"
touch "$HOME/.local/share/applications/other.desktop" "$HOME/.local/share/icons/hicolor/48x48/apps/other.png"
unset XDG_DATA_HOME
check "$HOME/.local/share"
XDG_DATA_HOME=relative/data check "$HOME/.local/share"  # not absolute: to be ignored

export XDG_DATA_HOME=$HOME/data
mkdir -p "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/icons/hicolor/48x48/apps"
touch "$XDG_DATA_HOME/applications/other.desktop" "$XDG_DATA_HOME/icons/hicolor/48x48/apps/other.png"
check "$XDG_DATA_HOME"

# expect_refused STATUS INSTALL_SH [ARGUMENT]: install.sh ends with STATUS and writes nothing.
expect_refused() {
  local status=0
  find "$HOME" | sort >"$work/before"
  "${@:2}" 2>/dev/null || status=$?
  [ "$status" -eq "$1" ] || fail "$2 ${3:-} ended with $status"
  find "$HOME" | sort | diff "$work/before" - || fail "$2 ${3:-} wrote"
}
expect_refused 2 "$work/starter/install.sh" --remove
# Folders that no menu could start the program from.
for name in "100% sure" "two
lines"; do
  mkdir "$work/$name"
  cp -r "$unpacked" "$work/$name/"
  expect_refused 1 "$work/$name/${unpacked##*/}/install.sh"
done
