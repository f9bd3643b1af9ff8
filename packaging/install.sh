#!/bin/sh
# Puts the Rovalt Editor Starter of this folder into the desktop's menu: its desktop entry,
# which starts the program here, and its icons go to ~/.local/share (or $XDG_DATA_HOME).
# "install.sh --uninstall" takes them away again. Nothing else is written.
#   install.sh [--uninstall]
set -eu
id=example.rovalt_editor.EditorStarter
icon=rovalt-editor-starter

# The folder this script lies in, by its real name; a name may end in a line break.
script=$(readlink -f -- "$0" && echo x)
script=${script%?x}
here=${script%/*}
# A line break cannot stand in an entry; a % can, as %%, but GLib then does not find the program.
case $here in
  *'
'* | *%*)
    echo "install.sh: the menu cannot start a program in a folder whose name holds a % or a line break: $here" >&2
    exit 1 ;;
esac

case ${XDG_DATA_HOME:-} in
  /*) data=$XDG_DATA_HOME ;;
  *) data=$HOME/.local/share ;;
esac
applications=$data/applications
entry=$applications/$id.desktop

# each_icon ACTION: ACTION ICON FOLDER for each of the archive's icons and the folder of its size
# in the user's icon theme.
each_icon() {
  for png in "$here"/share/icons/hicolor/*/apps/"$icon".png; do
    size_folder=${png%/apps/*}
    "$1" "$png" "$data/icons/hicolor/${size_folder##*/}/apps"
  done
}
copy_icon() { mkdir -p "$2" && cp -f "$1" "$2/"; }
remove_icon() { rm -f "$2/$icon.png"; }

install_files() {
  # Exec quotes the program's path: \ " ` $ escaped for the quotes, then every \ once more as
  # the entry's strings want it.
  exec_path=$(printf '%s/EditorStarter\n' "$here" | sed -e 's/[\\"`$]/\\&/g' -e 's/\\/\\\\/g')
  mkdir -p "$applications"
  sed "s|^Exec=.*|Exec=\"$(printf '%s' "$exec_path" | sed 's/[|&\\]/\\&/g')\"|" \
    "$here/share/applications/$id.desktop" >"$entry.new"
  mv -f "$entry.new" "$entry"
  each_icon copy_icon
}

uninstall_files() {
  rm -f "$entry"
  each_icon remove_icon
}

case ${1:-} in
  "") install_files ;;
  --uninstall) uninstall_files ;;
  *) echo "usage: install.sh [--uninstall]" >&2; exit 2 ;;
esac
# Menus that keep a cache of the entries see the change at once.
if [ -d "$applications" ] && command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$applications" || true
fi
