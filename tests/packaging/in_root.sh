#!/bin/sh
# Runs a program inside the system root ROOT as a user's desktop would: with /proc mounted, the
# X server's socket folder shared, and nothing of the caller's environment but the NAME=VALUE
# pairs given. The mounts live in a mount namespace of their own and end with it; the program
# ends when this script is killed.
#   in_root.sh ROOT [NAME=VALUE...] PROGRAM [ARGUMENT...]
set -eu
exec unshare --mount --fork --kill-child /bin/sh -c '
  set -e
  root=$1
  shift
  mount -t proc proc "$root/proc"
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
  exec chroot "$root" /usr/bin/env -i "$@"' in_root "$@"
