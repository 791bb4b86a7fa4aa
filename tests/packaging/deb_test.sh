#!/usr/bin/env bash
# cpack -G DEB: the package lists every file of the desktop game, depends on the
# libraries the executable links, passes lintian without errors, and unpacked into a
# temporary root it plays from there with its own res/.
# usage: deb_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/package_common.sh"
build=$1
source=$2
require_tools cpack dpkg-deb dpkg-shlibdeps lintian

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$work"/out/hidden-objects_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack wrote no hidden-objects_*.deb"

dpkg-deb -c "$deb" >"$work/list.txt" || fail "dpkg-deb cannot list $deb"
id=org.hiddenobjects.HiddenObjects
for f in ./usr/games/hidden-objects ./usr/share/hidden-objects/res/CREDITS ./usr/share/applications/$id.desktop \
  ./usr/share/metainfo/$id.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/$id.png \
  ./usr/share/icons/hicolor/512x512/apps/$id.png ./usr/share/icons/hicolor/scalable/apps/$id.svg \
  ./usr/share/man/man6/hidden-objects.6.gz ./usr/share/doc/hidden-objects/copyright; do
  grep -q " $f\$" "$work/list.txt" || fail "the package does not hold $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libpugixml1v5; do
  [[ "$depends" == *"$lib "* || "$depends" == *"$lib" || "$depends" == *"$lib,"* ]] ||
    fail "the package's Depends ($depends) lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian reports errors"; }

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb cannot unpack $deb"
cat >"$work/play.txt" <<'SCRIPT'
wait 1.6
tap 767 255
wait 2.2
tap 512 384
wait 0.2
tap 295 509.5
wait 2
tap 219.5 189
wait 1.6
state
SCRIPT
play_installed "$work/root/usr/games/hidden-objects" "$work/play.txt" "$work/trace.jsonl" "$work"
scenes=$(scenes_of "$work/trace.jsonl")
[ "$scenes" = "SplashScreen MainScreen LevelScreen PlayArea " ] || fail "the unpacked game ran the scenes '$scenes'"
grep '"ev":"state"' "$work/trace.jsonl" | grep -q '"Score":1' || fail "the unpacked game did not find the first object"
echo "PASS: $(basename "$deb") ($(wc -l <"$work/list.txt") entries, Depends: $depends) passes lintian; unpacked, it played into level 1 and found an object"
