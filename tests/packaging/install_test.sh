#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file of the desktop game in place,
# the menu entry and the metainfo valid, the manual page listing every option of
# --help, and the installed executable playing the whole loop with the res/ of its
# own data directory.
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
. "$(dirname "$0")/package_common.sh"
build=$1
source=$2
require_tools cmake desktop-file-validate appstreamcli identify

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }

id=org.hiddenobjects.HiddenObjects
exe=$prefix/games/hidden-objects
for f in games/hidden-objects share/hidden-objects/res/CREDITS share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg share/man/man6/hidden-objects.6.gz \
  share/doc/hidden-objects/copyright share/doc/hidden-objects/changelog.gz \
  share/hidden-objects/screenshots/menu.png share/hidden-objects/screenshots/puzzle.png; do
  [ -e "$prefix/$f" ] || fail "the install has no $f"
done
[ -x "$exe" ] || fail "$exe is not executable"
for size in 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}px icon is $(identify -format '%wx%h' "$icon")"
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate rejects the menu entry"
grep -qx 'Categories=Game;KidsGame;' "$prefix/share/applications/$id.desktop" || fail "the menu entry is not in Game;KidsGame;"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli rejects the metainfo"; }

# Every option --help names is described in the manual page, in section 6.
man=$(zcat "$prefix/share/man/man6/hidden-objects.6.gz")
[[ "$man" == *'.TH HIDDEN\-OBJECTS 6 '* ]] || fail "the manual page is not in section 6"
options=$("$exe" --help | grep -oE -- '--[a-z-]+' | sort -u)
[ -n "$options" ] || fail "--help names no options"
for o in $options; do
  grep -qF -- "\\fB${o//-/\\-}\\fR" <<<"$man" || fail "the manual page does not describe $o"
done

# The whole loop, from launch to the quit button, with nothing but the install.
if [ -d /usr/local/share/hidden-objects/res ]; then
  echo "note: /usr/local/share/hidden-objects/res exists; the run below could also find that copy"
fi
play_installed "$exe" "$source/tests/scripts/whole_loop.txt" "$work/trace.jsonl" "$work"
scenes=$(scenes_of "$work/trace.jsonl")
[[ "$scenes" == "SplashScreen MainScreen LevelScreen PlayArea "*"PuzzleView "*"MainScreen " ]] ||
  fail "the installed game ran the scenes '$scenes'"
tail -n 1 "$work/trace.jsonl" | grep -q '"ev":"end"' || fail "the installed game did not end through its quit button"
echo "PASS: installed into $prefix; menu entry, metainfo, icons, manual page valid; the whole loop played: $scenes"
