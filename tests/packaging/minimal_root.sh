#!/usr/bin/env bash
# Prints the path of a tar file holding a minimal Debian 12 system as a desktop that never had
# Qt installed has it: the C library and only the client libraries every desktop has (X11 and
# xcb, xkbcommon, GL and EGL, fontconfig, D-Bus, GLib, Wayland), and an ICU, which the archive
# must not use. It is made with mmdebstrap from the Debian mirror this machine's apt uses, and
# kept in the cache folder under a name that changes with the package list and the mirror, so
# that later runs reuse it. Exits with 77 and the reason when it can be neither found nor made.
#   minimal_root.sh CACHE_FOLDER
set -euo pipefail
cache=$1
skip() { echo "SKIPPED: $*" >&2; exit 77; }

packages=libx11-6,libx11-xcb1,libxcb1,libxcb-glx0,libxcb-randr0,libxcb-render0,libxcb-shape0
packages+=,libxcb-shm0,libxcb-sync1,libxcb-xfixes0,libxcb-xinerama0,libxcb-xinput0,libxcb-xkb1
packages+=,libxkbcommon0,libgl1,libopengl0,libegl1,libfontconfig1,libdbus-1-3,libglib2.0-0
packages+=,libwayland-client0,libwayland-cursor0,libwayland-egl1,libicu72

# The sources of this machine that serve Debian 12, one-line or deb822 ones.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && grep -Eq '^[^#]*[[:space:]]bookworm([[:space:]]|$)' "$file" && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || skip "no Debian 12 (bookworm) mirror is configured for apt"

# The first mirror that serves bookworm itself, of a one-line entry or a deb822 paragraph.
mirror=$(awk '
  FNR == 1 || !NF { uris = ""; suites = "" }
  $1 == "deb" || $1 == "deb-src" {
    sub(/[[:space:]]\[[^]]*\]/, "")
    if ($3 == "bookworm") { print $2; exit }
  }
  $1 == "URIs:" { uris = $2 }
  $1 == "Suites:" { suites = $0 " " }
  uris != "" && suites ~ /[[:space:]]bookworm[[:space:]]/ { print uris; exit }
' "${sources[@]}")
[ -n "$mirror" ] || skip "no Debian 12 (bookworm) mirror is configured for apt"
# Whether the mirror answers, asked with apt's own settings (a proxy among them) and bounded,
# since apt would try an unreachable mirror again and again for longer than the test may take.
mirror_answers() {
  timeout 30 /usr/lib/apt/apt-helper -o Acquire::Retries=0 -o Acquire::http::Timeout=10 \
    -o Acquire::https::Timeout=10 download-file "${mirror%/}/dists/bookworm/Release" \
    "$cache/Release" >/dev/null 2>&1
}

key=$({ echo "$packages"; cat "${sources[@]}"; } | sha256sum | cut -c1-16)
root=$cache/debian12-minbase-$key.tar
if [ ! -f "$root" ]; then
  command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed"
  [ "$(id -u)" -eq 0 ] || skip "making the system root needs root"
  mkdir -p "$cache"
  mirror_answers || skip "the Debian mirror $mirror does not answer"
  log=$cache/mmdebstrap.log
  partial=$cache/partial-$key.tar  # mmdebstrap makes a tar file of a name ending in .tar
  if ! mmdebstrap --variant=minbase --mode=root --include="$packages" bookworm "$partial" \
       "${sources[@]}" >"$log" 2>&1; then
    rm -f "$partial"
    mirror_answers || skip "the Debian mirror $mirror stopped answering"
    echo "mmdebstrap failed; its log:" >&2
    cat "$log" >&2
    exit 1
  fi
  rm -f "$cache"/debian12-minbase-*.tar "$cache/Release"
  mv "$partial" "$root"
fi
echo "$root"
