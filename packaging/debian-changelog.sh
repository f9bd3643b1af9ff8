#!/usr/bin/env bash
# Writes CHANGELOG.md in the Debian changelog format, which dpkg and lintian read.
#   debian-changelog.sh CHANGELOG.md PACKAGE MAINTAINER OUTPUT
# An entry starts with "## VERSION (YYYY-MM-DD)"; its changes are "- " lines, each continued by
# lines indented with two blanks. Everything before the first entry is the file's preamble.
set -euo pipefail
markdown=$1
package=$2
maintainer=$3
output=$4

trailer() { printf '\n -- %s  %s\n' "$maintainer" "$(date -u -R -d "$1")"; }

date=
while IFS= read -r line; do
  if [[ $line =~ ^'## '([^ ]+)' ('([0-9]{4}-[0-9]{2}-[0-9]{2})')'$ ]]; then
    [ -z "$date" ] || { trailer "$date"; echo; }
    printf '%s (%s) unstable; urgency=medium\n\n' "$package" "${BASH_REMATCH[1]}"
    date=${BASH_REMATCH[2]}
  elif [ -n "$date" ]; then
    case $line in
      '- '*) printf '  * %s\n' "${line#- }" ;;
      '  '*) printf '    %s\n' "${line#  }" ;;
      '') ;;
      *) echo "$markdown: not a change: $line" >&2; exit 1 ;;
    esac
  fi
done <"$markdown" >"$output"
[ -n "$date" ] || { echo "$markdown: no entry" >&2; exit 1; }
trailer "$date" >>"$output"
