#!/bin/bash
# Takes the default small bodies again from Debian's kstars-data package,
# which is downloaded (not installed) with apt, and says whether they
# changed. Run by hand when the package is updated; the build never runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download kstars-data >/dev/null)
dpkg-deb -x "$work"/kstars-data_*.deb "$work/x"
version=$(dpkg-deb -f "$work"/kstars-data_*.deb Version)
cp "$work/x/usr/share/kstars/asteroids.dat" data/small-bodies/asteroids.json
cp "$work/x/usr/share/kstars/comets.dat" data/small-bodies/comets.json
echo "kstars-data $version:"
(cd data/small-bodies && sha256sum asteroids.json comets.json)
git status --short data/small-bodies
