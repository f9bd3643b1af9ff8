#!/usr/bin/env bash
# CPack makes a Debian package that installs the program, its desktop entry and its icon.
#   debian_package_test.sh BUILD_DIR
set -euo pipefail
build=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
package=$(ls "$work"/*.deb)
[ "$(basename "$package")" = "rovalt-editor-starter_1.3.1.9_$(dpkg --print-architecture).deb" ] ||
  fail "package named $(basename "$package")"

field() { dpkg-deb --field "$package" "$1"; }
[ "$(field Package)" = rovalt-editor-starter ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.3.1.9 ] || fail "Version: $(field Version)"
for dependency in libqt6widgets6 libjpeg62-turbo xdg-utils; do
  field Depends | grep -q "$dependency" || fail "Depends lacks $dependency: $(field Depends)"
done

contents=$(dpkg-deb --contents "$package")
for file in ./usr/bin/EditorStarter ./usr/share/applications/rovalt-editor-starter.desktop \
            ./usr/share/icons/hicolor/256x256/apps/rovalt-editor-starter.png; do
  grep -q " $file\$" <<<"$contents" || fail "$file is not in the package"
done

# The desktop entry starts the installed program and names the installed icon.
dpkg-deb --extract "$package" "$work/unpacked"
entry=$work/unpacked/usr/share/applications/rovalt-editor-starter.desktop
[ -x "$work/unpacked/usr/bin/$(sed -n 's/^Exec=//p' "$entry")" ] || fail "Exec does not name the program"
[ "$(sed -n 's/^Icon=//p' "$entry").png" = "$(ls "$work/unpacked/usr/share/icons/hicolor/256x256/apps")" ] ||
  fail "Icon does not name the icon"
[ "$(head -c 8 "$work/unpacked/usr/share/icons/hicolor/256x256/apps/rovalt-editor-starter.png" | od -An -tx1 | tr -d ' ')" = \
  89504e470d0a1a0a ] || fail "the icon is no PNG"
