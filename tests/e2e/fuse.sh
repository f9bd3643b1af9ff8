# File systems of the tests' own, in Python over FUSE, for folders that behave as some users' do.
# `fuse_or_skip` is called before session.sh is sourced, `mount_fuse` after it.

# Ends the test as skipped (77), with the reason, where this machine cannot mount one.
fuse_or_skip() {
  local reason=
  if [ ! -c /dev/fuse ]; then
    reason="no /dev/fuse"
  elif [ "$(id -u)" -ne 0 ] && ! command -v fusermount >/dev/null; then
    reason="not root and no fusermount"
  elif ! /usr/bin/python3 -c 'import fusepy' 2>/dev/null; then
    reason="no python3-fusepy"
  fi
  [ -z "$reason" ] || { echo "SKIPPED: $reason"; exit 77; }
}

# mount_fuse MOUNTPOINT SCRIPT ARGUMENT...: mounts the file system that the script serves, the
# arguments and then the mount point given to it; it is unmounted when the test ends. A mount
# that the system refuses skips the test, with the file system's own words.
mount_fuse() {
  local mountpoint=$1
  shift
  mkdir -p "$mountpoint"
  /usr/bin/python3 "$@" "$mountpoint" 2>>"$work/fuse.log" &
  # Lazily, so that nothing waits for a file system that stalls.
  at_cleanup+=("fusermount -u -z '$mountpoint' 2>/dev/null; kill $! 2>/dev/null")
  local _
  for _ in $(seq 100); do
    mountpoint -q "$mountpoint" && return 0
    kill -0 $! 2>/dev/null || break
    sleep 0.1
  done
  echo "SKIPPED: the FUSE file system was not mounted: $(cat "$work/fuse.log")"
  exit 77
}
