#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the files a Linux desktop expects, with
# their validators; then builds the Debian package, has lintian find nothing to say of it,
# unpacks it into a temporary root and runs the installed dodeko-cli from there.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in bin/dodeko bin/dodeko-cli \
         share/applications/org.dodeko.Dodeko.desktop \
         share/metainfo/org.dodeko.Dodeko.metainfo.xml \
         share/icons/hicolor/scalable/apps/dodeko.svg \
         share/icons/hicolor/16x16/apps/dodeko.png share/icons/hicolor/256x256/apps/dodeko.png \
         share/man/man1/dodeko-cli.1.gz share/man/man1/dodeko.1.gz \
         share/man/man1/dodeko-parallel.1.gz share/doc/dodeko/copyright \
         share/doc/dodeko/changelog.gz share/doc/dodeko/CHANGELOG.md.gz; do
  [ -s "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop=$tmp/prefix/share/applications/org.dodeko.Dodeko.desktop
metainfo=$tmp/prefix/share/metainfo/org.dodeko.Dodeko.metainfo.xml
desktop-file-validate "$desktop"
# "Open With" hands it the files chosen, result files being text.
grep -qx 'Exec=dodeko %F' "$desktop" && grep -qx 'MimeType=text/plain;' "$desktop" ||
  { echo "the desktop entry takes no files"; exit 1; }
appstreamcli validate --no-net "$metainfo"
# The validator takes any SPDX name; the licence must be the one the package's copyright gives
# the program (GPL-3+, GPL-3.0-or-later in SPDX's words).
licence=$(xmllint --xpath 'string(/component/project_license)' "$metainfo")
copyright=$(awk '/^Files: \*$/ { whole = 1 } whole && /^License:/ { print $2; exit }' \
  "$tmp/prefix/share/doc/dodeko/copyright")
[ "$licence" = GPL-3.0-or-later ] && [ "$copyright" = GPL-3+ ] ||
  { echo "the metainfo's licence, $licence, is not the program's, $copyright"; exit 1; }
zgrep -q -- '--prefixes' "$tmp/prefix/share/man/man1/dodeko-cli.1.gz"
zgrep -q 'EXIT STATUS' "$tmp/prefix/share/man/man1/dodeko-cli.1.gz"
for page in "$tmp"/prefix/share/man/man1/*.1.gz; do
  # man's own check: every page formats without a warning.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$page: $warnings"; exit 1; }
done

# The Python module and its stubs, where the system's Python looks under the prefix.
site=$(echo "$tmp"/prefix/lib/python3.*/dist-packages)
[ -s "$site/dodeko.pyi" ] || { echo "not installed: the Python module's stubs"; exit 1; }
PYTHONPATH=$site /usr/bin/python3 -c 'import dodeko; assert dodeko.count(size=8) == 24'

(cd "$build" && cpack -G DEB -B "$tmp/package" >/dev/null)
deb=$(ls "$tmp"/package/dodeko_*_amd64.deb)
# Errors and warnings both fail.
lintian --fail-on error,warning "$deb" > "$tmp/lintian.log" 2>&1 ||
  { cat "$tmp/lintian.log"; echo "lintian finds fault with $(basename "$deb")"; exit 1; }
# Debian's hardening on every binary: lintian's notes on it are only information, so looked for.
if lintian -I "$deb" 2>&1 | grep 'hardening-'; then echo "binaries without hardening"; exit 1; fi
dpkg-deb --field "$deb" Depends | grep -q 'libgmp' || { echo "no computed dependencies"; exit 1; }
dpkg -x "$deb" "$tmp/root"
"$tmp/root/usr/bin/dodeko-cli" --version | grep -qx 'dodeko-cli 2.0.0'
# The desktop program answers the terminal with no display at all.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tmp/root/usr/bin/dodeko" --version |
  grep -qx 'dodeko 2.0.0' || { echo "installed dodeko --version"; exit 1; }
# The count on standard output, the status line on standard error; FluidSynth named by the
# package, which no longer links it.
count=$("$tmp/root/usr/bin/dodeko-cli" --size 8 --type allint --notes 0 --count 2> "$tmp/status")
[ "$count" = 24 ] && [ "$(tail -n 1 "$tmp/status")" = "24 rows generated." ] ||
  { echo "installed dodeko-cli: $count, $(cat "$tmp/status")"; exit 1; }
dpkg-deb --field "$deb" Depends | grep -q 'libfluidsynth3' || { echo "no FluidSynth dependency"; exit 1; }
dpkg-deb --field "$deb" Depends | grep -q 'python3-numpy' || { echo "no Python dependency"; exit 1; }
PYTHONPATH="$tmp/root/usr/lib/python3/dist-packages" /usr/bin/python3 -c \
  'import dodeko; assert dodeko.count(size=8) == 24'
echo "installed and packaged: $(basename "$deb")"
