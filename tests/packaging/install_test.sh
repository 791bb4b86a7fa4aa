#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file of the desktop game in place,
# the menu entry (its Exec line the installed executable) and the metainfo valid, the
# manual page listing every option of --help, res/'s font a link to the system's,
# the executable playing the whole loop with the res/ of its own data directory; then
# the uninstall target removes all of it and the folders it made.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/package_common.sh"
build=$1
source=$2
require_tools cmake desktop-file-validate appstreamcli identify

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$prefix/share/applications" && touch "$prefix/share/applications/other.desktop"
# The build's record of a real install (its manifest, the folders it made) is set
# aside while this test installs and uninstalls, and put back after.
mkdir -p "$work/kept"
for f in install_manifest.txt install_made_dirs.txt; do
  [ -e "$build/$f" ] && mv "$build/$f" "$work/kept/$f"
done
trap 'rm -f "$build/install_manifest.txt" "$build/install_made_dirs.txt"; mv "$work"/kept/* "$build/" 2>/dev/null; rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }

id=org.hiddenobjects.hiddenobjects
exe=$prefix/games/hidden-objects
data=$prefix/share/games/hidden-objects
for f in games/hidden-objects share/games/hidden-objects/res/CREDITS share/games/hidden-objects/res/SOURCES.tsv \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/man/man6/hidden-objects.6.gz share/doc/hidden-objects/copyright share/doc/hidden-objects/changelog.gz \
  share/doc/hidden-objects-data/copyright; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done
[ -x "$exe" ] || fail "$exe is not executable"
[ ! -e "$prefix/share/hidden-objects" ] || fail "the install wrote into share/hidden-objects, where the saves are kept"
[ ! -e "$data/screenshots" ] || fail "the install ships screenshots nothing uses"
for size in 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}px icon is $(identify -format '%wx%h' "$icon")"
done
font=$data/res/"Marker Felt.ttf"
[ -L "$font" ] && [ -f "$font" ] || fail "res/Marker Felt.ttf is not a link to the system's font ($(ls -l "$font" 2>&1))"

entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
grep -qx 'Categories=Game;KidsGame;' "$entry" || fail "the menu entry is not in Game;KidsGame;"
grep -qx "Exec=$exe" "$entry" || fail "the menu entry's Exec line is not the installed executable: $(grep ^Exec= "$entry")"
grep -qx "StartupWMClass=$id" "$entry" || fail "the menu entry's StartupWMClass is not $id"
for lang in fr de es it pt; do
  for key in Name GenericName Comment; do
    grep -q "^$key\[$lang\]=" "$entry" || fail "the menu entry has no $key[$lang]"
  done
done
metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli rejects the metainfo"; }
grep -qE '^[EWIP]:' "$work/appstream.log" && { cat "$work/appstream.log"; fail "appstreamcli --pedantic has remarks"; }
for lang in fr de es it pt; do
  for tag in name summary p; do
    grep -q "<$tag xml:lang=\"$lang\">" "$metainfo" || fail "the metainfo has no $tag in $lang"
  done
done
if grep -q '<screenshot' "$metainfo"; then
  grep -q '<image[^>]*>https://' "$metainfo" || fail "the metainfo lists screenshots at no real address"
fi

# Every option --help names is described in the manual page, in section 6, which
# names the version --version prints.
man=$(zcat "$prefix/share/man/man6/hidden-objects.6.gz")
[[ "$man" == *'.TH HIDDEN\-OBJECTS 6 '* ]] || fail "the manual page is not in section 6"
options=$("$exe" --help | grep -oE -- '--[a-z-]+' | sort -u)
[ -n "$options" ] || fail "--help names no options"
for o in $options; do
  grep -qF -- "\\fB${o//-/\\-}\\fR" <<<"$man" || fail "the manual page does not describe $o"
done
version=$("$exe" --version) || fail "--version failed"
[[ "$version" =~ ^hidden-objects\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
[[ "$man" == *"hidden\\-objects ${version#hidden-objects }"* ]] || fail "the manual page does not name version ${version#hidden-objects }"

# The whole loop, from launch to the quit button, with nothing but the install.
if [ -d /usr/local/share/games/hidden-objects/res ]; then
  echo "note: /usr/local/share/games/hidden-objects/res exists; the run below could also find that copy"
fi
play_installed "$exe" "$source/tests/scripts/whole_loop.txt" "$work/trace.jsonl" "$work"
scenes=$(scenes_of "$work/trace.jsonl")
[[ "$scenes" == "SplashScreen MainScreen LevelScreen PlayArea "*"PuzzleView "*"MainScreen " ]] ||
  fail "the installed game ran the scenes '$scenes'"
tail -n 1 "$work/trace.jsonl" | grep -q '"ev":"end"' || fail "the installed game did not end through its quit button"

# Uninstall: nothing of the game is left, nor the folders it made; what was there stays.
cmake --build "$build" --target uninstall >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log"; fail "the uninstall target failed"; }
left=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./share ./share/applications ./share/applications/other.desktop " ] ||
  fail "after the uninstall the prefix holds: $left"
[ ! -e "$build/install_manifest.txt" ] || fail "the uninstall left the install manifest"
echo "PASS: installed into $prefix; menu entry, metainfo, icons, manual page valid; the whole loop played: $scenes; uninstalled"
