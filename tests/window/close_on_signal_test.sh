#!/usr/bin/env bash
# The windowed game on a virtual display, stopped by SIGTERM as a session's end stops it: it closes
# as its Quit button does (exit 0, "closing on SIGTERM" in the log, the window's size kept beside
# the store) instead of dying with its progress unsaved.
# Usage: close_on_signal_test.sh GAME   (run through tests/support/own-display.sh)
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "close on signal: $*" >&2; [ -f "$work/log" ] && tail -20 "$work/log" >&2; exit 1; }

"$game" --data-dir "$work/data" >"$work/log" 2>&1 &
pid=$!
# Up once the menu's first frames have gone by (the store is made when the session opens).
for _ in $(seq 1 100); do
  [ -e "$work/data/store.db" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before it was asked to"
  sleep 0.1
done
sleep 1
kill -TERM "$pid"
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM (0 expected)"
grep -q "closing on SIGTERM" "$work/log" || fail "the log does not say it closed on SIGTERM"
[ -s "$work/data/window.json" ] || fail "the window's size was not kept (window.json)"
echo "close on signal: closed on SIGTERM with exit 0, the window's size kept"
