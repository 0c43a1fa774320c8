#!/usr/bin/env bash
# Runs a test program on a virtual X server of its own. The server picks a free display number
# itself (-displayfd) and writes it once it takes connections, so two suites starting at the same
# moment never race for one number. Without Xvfb the program runs on the display it was given.
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi
fifo=$(mktemp -u "${TMPDIR:-/tmp}/bb-display.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
display=""
# The number arrives when the server is ready; a server that dies first closes the pipe.
read -r -t 20 display <"$fifo" || true
if [ -z "$display" ]; then
  echo "own-display: the virtual X server did not start" >&2
  exit 1
fi
DISPLAY=":$display" "$@"
