#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR under /usr and compares the files
# it gets with the list a package may hold: the three programs, their pages and
# the desktop files, nothing of the tests or the benchmarks.
# Usage: check-install.sh CMAKE BUILD_DIR APP_ID EXPECTED_LIST
set -euo pipefail
cmake=$1 build=$2 id=$3 expected=$4
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" "$cmake" --install "$build" --prefix /usr >/dev/null
diff -u --label expected --label installed \
  <(sed "s/@ID@/$id/g" "$expected" | sort) \
  <(cd "$dest" && find . ! -type d | sed 's/^\.//' | sort)

for program in solar-system planet-positions planet-events; do
  [ -x "$dest/usr/bin/$program" ] || { echo "FAIL: /usr/bin/$program is not executable" >&2; exit 1; }
done
# AppStream's view of the installed tree: the metainfo's launchable names a
# desktop entry that is there. The one remark allowed is the .invalid id's.
bash "$(dirname "$0")/expect-quiet.sh" \
  "^(${id}\.metainfo\.xml|  I: ${id}:[0-9]+: cid-maybe-not-rdns ${id}|. Validation was successful: infos: 1)$" \
  appstreamcli validate-tree --no-net --pedantic "$dest"

# The installed programs must not look for libraries in the build folder.
if readelf -d "$dest/usr/bin/solar-system" | grep -Eq 'RPATH|RUNPATH'; then
  echo "FAIL: the installed solar-system keeps a run path" >&2
  exit 1
fi

# The installed tool finds the installed default set of small bodies beside
# its folder, with no variable pointing there.
ceres=$(env -u SOLAR_SYSTEM_DATA_DIR "$dest/usr/bin/planet-positions" --body Ceres 2026-12-15)
grep -q '^61389,1,Ceres,' <<<"$ceres" || { echo "FAIL: the installed planet-positions found no Ceres: $ceres" >&2; exit 1; }
