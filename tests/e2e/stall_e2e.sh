#!/usr/bin/env bash
# The built launcher under a real X server, with folders of the home that stop answering, as a
# network folder does when its server is gone: a NAS linked into the home and a share mounted in
# it. The first start's window comes at once and coming back to it does not block, whether the
# search finds the game in a prefix or finds none.
# Usage: stall_e2e.sh EDITOR_STARTER
set -euo pipefail
program=$1
here=$(dirname "$0")
source "$here/fuse.sh"
fuse_or_skip
source "$here/session.sh"

wine_and_opener_stand_ins

# Each call into a stalled folder takes far longer than the window may take to come.
stall=60
promptly=15
mount_fuse "$work/nas" "$here/stalling_fs.py" "$work/stalled" "$stall"
ln -s "$work/nas" "$HOME/NAS"
mount_fuse "$HOME/Network" "$here/stalling_fs.py" "$work/stalled" "$stall"
touch "$work/stalled"

# expect_prompt WHAT COMMAND...: the command succeeds within the bound.
expect_prompt() {
  local what=$1 began=$SECONDS
  shift
  "$@"
  ((SECONDS - began <= promptly)) || fail "$what took $((SECONDS - began)) s"
}

# The user goes to another program and comes back to the window.
come_back() {
  xmessage -name elsewhere 'another program' &
  local other_pid=$! other
  other=$(timeout 30 xdotool search --sync --onlyvisible --classname '^elsewhere$' | head -n1)
  # There is no window manager: the test moves the focus as one would.
  local focus
  for focus in "$window" "$other" "$window"; do
    xdotool windowfocus --sync "$focus"
    sleep 0.5
  done
  kill "$other_pid"
  wait "$other_pid" 2>/dev/null || true
}

# The game in a prefix: found, and started at once after coming back.
wine_prefix=$HOME/.wine
game=$wine_prefix/drive_c/Games/Rovalt
mkdir -p "$game"
printf 'WINE REGISTRY Version 2\n' >"$wine_prefix/system.reg"
printf 'MZ' >"$game/Rovalt.exe"
chmod +x "$game/Rovalt.exe"
expect_prompt "the window with the game" start "$HOME"
come_back
expect_prompt "Start Rovalt after coming back" expect_started wine start_rovalt "$game" "$game/Rovalt.exe"
exit_button
expect_exit_zero

# No game anywhere: the location is the home folder, whose tracks are not looked for.
rm -rf "$wine_prefix" "$XDG_CONFIG_HOME"
expect_prompt "the window without a game" start "$HOME"
come_back
# The window answers a click on Help.
help_opens() {
  click 52 306
  timeout 30 xdotool search --sync --onlyvisible --name '^Info$' >/dev/null
}
expect_prompt "the information window after coming back" help_opens
echo "PASS"
