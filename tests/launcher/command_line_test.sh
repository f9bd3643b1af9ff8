#!/usr/bin/env bash
# The built program's command line: --help and --version answer without a display and exit 0;
# an option that Qt does not take, or a second folder, is a usage error with status 2 and one
# line on stderr, and no window opens.
#   command_line_test.sh EDITOR_STARTER VERSION
set -euo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Qt warns on stderr without a runtime folder of the user's.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
fail() { echo "FAIL: $*" >&2; exit 1; }

# run ARGUMENT...: runs the program, keeping its status, stdout and stderr.
run() {
  status=0
  "$program" "$@" >"$work/out" 2>"$work/err" || status=$?
}

# Answered before Qt looks for a display: there is none.
for option in --help --version; do
  (unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; run "$option"; echo "$status" >"$work/status")
  [ "$(cat "$work/status")" -eq 0 ] || fail "$option: exit status $(cat "$work/status")"
  [ ! -s "$work/err" ] || fail "$option wrote to stderr: $(cat "$work/err")"
done
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; run somewhere --help)
[ "$(head -n1 "$work/out")" = "Usage: EditorStarter [GAME_FOLDER]" ] || fail "--help: $(cat "$work/out")"
(unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; run --version)
[ "$(cat "$work/out")" = "EditorStarter (Rovalt Editor Starter) $version" ] ||
  fail "--version: $(cat "$work/out")"

# Usage errors: ARGUMENTS | the argument the message names.
export QT_QPA_PLATFORM=offscreen
while IFS='|' read -r arguments named; do
  run $arguments  # one word each
  [ "$status" -eq 2 ] || fail "$arguments: exit status $status"
  [ ! -s "$work/out" ] || fail "$arguments wrote to stdout: $(cat "$work/out")"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -qF -- ": $named (" "$work/err" ||
    fail "$arguments: stderr: $(cat "$work/err")"
done <<'CASES'
--bogus|--bogus
-x|-x
-|-
first second|second
-style fusion --Help|--Help
some/folder -style|-style
CASES
echo PASS
