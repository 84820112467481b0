#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the files a Linux desktop expects, with
# their validators; then builds the Debian package, unpacks it into a temporary root and runs
# the installed dodeko-cli from there.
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
         share/man/man1/dodeko-cli.1 share/man/man1/dodeko.1; do
  [ -s "$tmp/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$tmp/prefix/share/applications/org.dodeko.Dodeko.desktop"
appstreamcli validate --no-net "$tmp/prefix/share/metainfo/org.dodeko.Dodeko.metainfo.xml"
grep -q -- '--prefixes' "$tmp/prefix/share/man/man1/dodeko-cli.1"
grep -q 'EXIT STATUS' "$tmp/prefix/share/man/man1/dodeko-cli.1"

(cd "$build" && cpack -G DEB -B "$tmp/package" >/dev/null)
deb=$(ls "$tmp"/package/dodeko_*_amd64.deb)
dpkg-deb --field "$deb" Depends | grep -q 'libgmp' || { echo "no computed dependencies"; exit 1; }
dpkg -x "$deb" "$tmp/root"
"$tmp/root/usr/bin/dodeko-cli" --version | grep -qx 'dodeko-cli 2.0.0'
last=$("$tmp/root/usr/bin/dodeko-cli" --size 8 --type allint --notes 0 --count 2>&1 | tail -n 1)
[ "$last" = "24 rows generated." ] || { echo "installed dodeko-cli: $last"; exit 1; }
echo "installed and packaged: $(basename "$deb")"
