#!/usr/bin/env bash
# The two Debian packages as the `deb` target builds them (prefix /usr, Debian's
# build flags): hidden-objects (amd64) holds the executable and its desktop files and
# depends on hidden-objects-data of its version, fonts-comfortaa and the libraries it
# links; hidden-objects-data (all) holds res/ and a copyright file that covers every
# source package. lintian --pedantic finds no error, warning or hardening remark; both
# unpacked into a temporary root (with the system's font where fonts-comfortaa puts
# it), the game plays the whole loop from there.
# usage: deb_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/package_common.sh"
build=$1
source=$2
require_tools cmake cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian desktop-file-validate appstreamcli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -DSOURCE="$source" -DBUILD="$build/deb-build" -DRES="$build/res" -DOUT="$work/out" \
  -P "$source/cmake/build_deb.cmake" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "the package build failed"; }
version=$(sed -n 's/^project(hidden_objects VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
game=$work/out/hidden-objects_${version}_amd64.deb
data=$work/out/hidden-objects-data_${version}_all.deb
[ -f "$game" ] && [ -f "$data" ] || fail "the package build wrote $(ls "$work/out" | tr '\n' ' '), not $(basename "$game") and $(basename "$data")"

dpkg-deb -c "$game" >"$work/game.txt" || fail "dpkg-deb cannot list $game"
dpkg-deb -c "$data" >"$work/data.txt" || fail "dpkg-deb cannot list $data"
id=org.hiddenobjects.hiddenobjects
for f in ./usr/games/hidden-objects ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
  ./usr/share/icons/hicolor/48x48/apps/$id.png ./usr/share/icons/hicolor/512x512/apps/$id.png \
  ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/man/man6/hidden-objects.6.gz \
  ./usr/share/doc/hidden-objects/copyright ./usr/share/doc/hidden-objects/changelog.gz; do
  grep -q " $f\$" "$work/game.txt" || fail "hidden-objects does not hold $f"
done
for f in ./usr/share/games/hidden-objects/res/CREDITS ./usr/share/games/hidden-objects/res/Hb_Background1.png \
  ./usr/share/doc/hidden-objects-data/copyright ./usr/share/doc/hidden-objects-data/changelog.gz; do
  grep -q " $f\$" "$work/data.txt" || fail "hidden-objects-data does not hold $f"
done
grep -q '/res/' "$work/game.txt" && fail "hidden-objects holds files of res/"
grep -q "Marker Felt.ttf -> ../../../fonts/truetype/comfortaa/Comfortaa-Bold.ttf" "$work/data.txt" ||
  fail "res/Marker Felt.ttf is not a relative link to fonts-comfortaa's file: $(grep 'Marker Felt' "$work/data.txt")"
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "hidden-objects-data is not Architecture: all"
[ "$(dpkg-deb -f "$game" Architecture)" = amd64 ] || fail "hidden-objects is not Architecture: amd64"
depends=$(dpkg-deb -f "$game" Depends)
for dep in "hidden-objects-data (= $version)" fonts-comfortaa libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
  libsdl2-ttf-2.0-0 libpugixml1v5; do
  [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "hidden-objects's Depends ($depends) lacks $dep"
done
for deb in "$game" "$data"; do
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "$(basename "$deb") is not in section games"
done

lintian --pedantic -I --no-tag-display-limit "$game" "$data" >"$work/lintian.log" 2>&1
if grep -E '^(E|W): |^I: .*hardening' "$work/lintian.log"; then
  fail "lintian --pedantic -I reports the lines above"
fi

dpkg-deb -x "$game" "$work/root" && dpkg-deb -x "$data" "$work/root" || fail "dpkg-deb cannot unpack the packages"
doc=$work/root/usr/share/doc/hidden-objects-data/copyright
/usr/bin/python3 "$source/tests/packaging/check_copyright.py" "$doc" "$work/root/usr/share/games/hidden-objects/res/SOURCES.tsv" \
  "$source/tools/write_copyright.py" >"$work/copyright.log" || { cat "$work/copyright.log"; fail "the data package's copyright file"; }
strings "$work/root/usr/games/hidden-objects" >"$work/strings.txt"
grep -qx /usr/share/games/hidden-objects "$work/strings.txt" ||
  fail "the packaged executable was not built for the prefix /usr"
desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail "desktop-file-validate rejects the packaged menu entry"
grep -qx "Exec=/usr/games/hidden-objects" "$work/root/usr/share/applications/$id.desktop" || fail "the packaged menu entry's Exec line"
appstreamcli validate --pedantic --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 &&
  ! grep -qE '^[EWIP]:' "$work/appstream.log" || { cat "$work/appstream.log"; fail "appstreamcli --pedantic on the packaged metainfo"; }

# fonts-comfortaa's file where the link expects it, as the dependency puts it.
font_dir=$work/root/usr/share/fonts/truetype/comfortaa
mkdir -p "$font_dir" && cp /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf "$font_dir/" || fail "no system font to stand for fonts-comfortaa"
play_installed "$work/root/usr/games/hidden-objects" "$source/tests/scripts/whole_loop.txt" "$work/trace.jsonl" "$work"
scenes=$(scenes_of "$work/trace.jsonl")
[[ "$scenes" == "SplashScreen MainScreen LevelScreen PlayArea "*"PuzzleView "*"MainScreen " ]] ||
  fail "the unpacked game ran the scenes '$scenes'"
tail -n 1 "$work/trace.jsonl" | grep -q '"ev":"end"' || fail "the unpacked game did not end through its quit button"
echo "PASS: $(basename "$game") ($(wc -l <"$work/game.txt") entries, Depends: $depends) and $(basename "$data") ($(wc -l <"$work/data.txt") entries, all); lintian --pedantic: $(grep -c . "$work/lintian.log") remarks, none an error, warning or hardening one; copyright: $(tail -n 2 "$work/copyright.log" | head -n 1); unpacked, the whole loop played"
