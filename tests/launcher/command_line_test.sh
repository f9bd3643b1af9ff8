#!/usr/bin/env bash
# The built program's command line: --help and --version answer without a display and exit 0,
# or 1 with one line on stderr when their answer cannot be written; an option that Qt does not
# take, or a second folder, is a usage error with status 2 and one line on stderr, and no window
# opens. "--" ends the options, Qt's too: what follows is a folder.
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

# An answer that cannot be written, as to a full disk, is a failure and says so.
for option in --help --version; do
  status=0
  (unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM; exec "$program" "$option") >/dev/full 2>"$work/err" ||
    status=$?
  [ "$status" -eq 1 ] || fail "$option >/dev/full: exit status $status"
  [ "$(cat "$work/err")" = "EditorStarter: cannot write the ${option#--}: No space left on device" ] ||
    fail "$option >/dev/full: stderr: $(cat "$work/err")"
done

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
-- first second|second
first -- second|second
-- first --|--
-- -style fusion|fusion
--bogus -- first|--bogus
CASES

# After "--", even --help is a folder: the program starts in it, or says it cannot, and opens its
# window.
(cd "$work" && exec "$program" -- --help) >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do grep -q 'cannot start in' "$work/err" && break; sleep 0.1; done
kill "$pid"
wait "$pid" || true
grep -qFx 'EditorStarter: cannot start in --help: No such file or directory' "$work/err" ||
  fail "-- --help: stderr: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "-- --help wrote to stdout: $(cat "$work/out")"
echo PASS
