#!/usr/bin/env bash
# The desktop program as a terminal and a file manager start it: --help and --version answered
# with no display at all, an unknown option refused, and each FILE given opened in a browser
# (seen in the recent files it keeps once it has ended).
# Usage: desktop_test.sh DODEKO RESULT-FILE-MAKER
set -euo pipefail
dodeko=$(readlink -f "$1")
cli=$(readlink -f "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "$*"; exit 1; }

# 1. No display: neither X, Wayland nor Qt's platform named.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
[ "$("${nodisplay[@]}" "$dodeko" --version)" = "dodeko 2.0.0" ] || fail "--version"
"${nodisplay[@]}" "$dodeko" --help | grep -q '^Usage: dodeko \[OPTION\]... \[FILE\]...$' || fail "--help"
"${nodisplay[@]}" "$dodeko" -platform offscreen -v | grep -qx 'dodeko 2.0.0' || fail "-v after Qt's option"
status=0
QT_QPA_PLATFORM=offscreen "$dodeko" --colour 2> "$tmp/err" || status=$?
[ "$status" = 2 ] && grep -q 'unknown option --colour' "$tmp/err" || fail "--colour: $status $(cat "$tmp/err")"
if "$dodeko" --version > /dev/full 2> /dev/null; then fail "--version on a full disk"; fi
echo "--help and --version without a display; an unknown option refused"

# 2. Two files given, the second by a relative path, as "Open With" gives them: both opened.
"$cli" --size 6 --notes 0 -o "$tmp/six.txt" 2> /dev/null
"$cli" --size 5 --notes 0 -o "$tmp/five.txt" 2> /dev/null
mkdir -p "$tmp/home/Dodeko"
(cd "$tmp" && XDG_CONFIG_HOME=$tmp/home QT_QPA_PLATFORM=offscreen exec "$dodeko" "$tmp/six.txt" five.txt \
   > "$tmp/out" 2>&1) &
pid=$!
# The files are opened before the event loop reads the SIGTERM: once the handler is in place,
# the signal finds them open. The subshell catches SIGTERM too until it has become the program.
exe=$(readlink -f "$dodeko")
while kill -0 "$pid" 2> /dev/null; do
  [ "$(readlink "/proc/$pid/exe" 2> /dev/null)" = "$exe" ] || continue
  caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2> /dev/null) || true
  [ -n "$caught" ] && (( (16#$caught >> 14) & 1 )) && break
done
kill -TERM "$pid"
wait "$pid" || fail "exit $?: $(cat "$tmp/out")"
ini=$tmp/home/Dodeko/Dodeko.ini
grep -qx "File1=$tmp/five.txt" "$ini" && grep -qx "File2=$tmp/six.txt" "$ini" ||
  fail "the files given are not the recent ones: $(grep -A3 Recent "$ini")"
echo "two files given, both opened"
