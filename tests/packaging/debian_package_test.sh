#!/usr/bin/env bash
# The Debian package installs the program, its desktop entry, icons, manual page and
# software-centre metadata, the copyright file and the changelog, all for this version; it
# suggests wine.
#   debian_package_test.sh PACKAGE_DIR VERSION LICENSE
set -euo pipefail
dir=$1
version=$2
licence=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

package=$(ls "$dir"/*.deb)
[ "$(basename "$package")" = "rovalt-editor-starter_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package named $(basename "$package")"

field() { dpkg-deb --field "$package" "$1"; }
[ "$(field Package)" = rovalt-editor-starter ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
for dependency in libqt6widgets6 libjpeg62-turbo xdg-utils; do
  field Depends | grep -q "$dependency" || fail "Depends lacks $dependency: $(field Depends)"
done
[ "$(field Suggests)" = wine ] || fail "Suggests: $(field Suggests)"

id=example.rovalt_editor.EditorStarter
doc=./usr/share/doc/rovalt-editor-starter
contents=$(dpkg-deb --contents "$package")
for file in ./usr/bin/EditorStarter ./usr/share/applications/$id.desktop \
            ./usr/share/man/man1/EditorStarter.1.gz ./usr/share/metainfo/$id.metainfo.xml \
            $doc/copyright $doc/changelog.gz; do
  grep -q " $file\$" <<<"$contents" || fail "$file is not in the package"
done

# The desktop entry starts the installed program and names the installed icon.
unpacked=$dir/unpacked
entry=$unpacked/usr/share/applications/$id.desktop
[ -x "$unpacked/usr/bin/$(sed -n 's/^Exec=//p' "$entry")" ] || fail "Exec does not name the program"
# The icon the entry names, at every size that desktops look for, each a PNG of that size: the
# signature, the header chunk's length and type, then width and height.
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 24 32 48 64 128 256; do
  png=$unpacked/usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  [ -f "$png" ] || fail "no $size px icon by the entry's Icon name"
  [ "$(head -c 24 "$png" | od -An -tx1 | tr -d ' \n')" = \
    "89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")" ] ||
    fail "the $size px icon is no PNG of that size"
done

# Stripping keeps the version record, which is a note the program carries, not debug data.
readelf --string-dump=.note.rovalt.version "$unpacked/usr/bin/EditorStarter" |
  grep -q "FixedFileVersion=" || fail "the packaged program lost its version record"

# The metadata's release, the changelog's newest entry and the manual page are this version's.
grep -q "<release version=\"$version\"" "$unpacked/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata's release is not $version"
changelog_version=$(gunzip -c "$unpacked/$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version"
gunzip -c "$unpacked/usr/share/man/man1/EditorStarter.1.gz" |
  grep -q "^\.TH EditorStarter 1 .*$version" || fail "the manual page is not that of $version"

# The copyright file states the licence of the LICENSE file, word for word.
diff <(sed -n '/^ Permission/,$ { s/^ //; s/^\.$//; p }' "$unpacked/$doc/copyright") \
  <(sed -n '/^Permission/,$p' "$licence") >/dev/null ||
  fail "the copyright file does not state the terms of LICENSE"
