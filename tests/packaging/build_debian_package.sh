#!/usr/bin/env bash
# Builds the Debian package into OUT_DIR and unpacks it into OUT_DIR/unpacked, for the package
# tests to check.
#   build_debian_package.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2

rm -rf "$out"
mkdir -p "$out"
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" ||
  { cat "$out/cpack.log" >&2; exit 1; }
dpkg-deb --extract "$out"/*.deb "$out/unpacked"
