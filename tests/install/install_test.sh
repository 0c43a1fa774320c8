#!/usr/bin/env bash
# Installs this build into a temporary prefix and plays level 0 headless from there, the source
# tree out of reach: the programs, content, menu entry, icon and man pages land under the prefix,
# and the installed game reads the installed content.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2; fail "cmake --install failed"; }

for f in bin/brambleby bin/brambleby-level share/applications/brambleby.desktop \
         share/icons/hicolor/scalable/apps/brambleby.svg share/man/man6/brambleby.6.gz \
         share/man/man6/brambleby-level.6.gz share/doc/brambleby/copyright share/brambleby/content/scenes/build.json \
         share/brambleby/content/levels/level0/demo.json; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/brambleby" ] || fail "bin/brambleby is not executable"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/brambleby.desktop" || fail "bad .desktop entry"
fi
zgrep -q 'headless' "$prefix/share/man/man6/brambleby.6.gz" || fail "the man page lacks --help's options"

# Played from an empty folder, with no content folder named: the game finds the installed one.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
unset BB_CONTENT_DIR
content=$prefix/share/brambleby/content
"$prefix/bin/brambleby" --headless --level 0 --input "$content/levels/level0/demo.json" \
  --data-dir "$work/data" --report "$work/report.json" >"$work/run.log" 2>&1 || {
  tail -20 "$work/run.log" >&2; fail "the installed game did not play level 0"; }
grep -q '"outcome": "won"' "$work/report.json" || { cat "$work/report.json" >&2; fail "level 0 not won"; }
"$prefix/bin/brambleby-level" check levels/level0 >"$work/check.log" 2>&1 || {
  cat "$work/check.log" >&2; fail "the installed level tool failed on level 0"; }

# And it is the installed content it reads: a broken installed file is the one reported.
echo '{' >"$content/scenes/build.json"
set +e
"$prefix/bin/brambleby" --headless --level 0 --data-dir "$work/data" >"$work/broken.log" 2>&1
status=$?
set -e
[ "$status" -ne 0 ] || fail "a broken installed build list went unnoticed"
grep -q "$content" "$work/broken.log" || { cat "$work/broken.log" >&2; fail "the error does not name the installed file"; }
echo "install test: installed, played level 0 (won) from $prefix"
