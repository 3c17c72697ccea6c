#!/usr/bin/env bash
# cmake --install into a throw-away prefix, then the installed game run from
# there: it must find its content under PREFIX/share/globetrot, and the
# desktop entry, the AppStream metainfo, the icons, the man page and the
# licences must be where desktops, software centres and man look. Then the
# .deb of the same tree (scripts/package): lintian finds no error, dpkg
# installs it into an empty root, and the game runs from that root.
set -u
build="$1"
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/setup installs $2)"; fail=1; }; }
need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need lintian lintian

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1
check "cmake --install succeeds" "[ $? -eq 0 ]"
p="$tmp/prefix"
check "executable in bin" "[ -x $p/bin/globetrot ]"
check "content in share/globetrot" "[ -f $p/share/globetrot/scenes/main.scene.json ] && [ -f $p/share/globetrot/fonts/Comfortaa-Bold.ttf ]"
check "string tables installed" "[ -f $p/share/globetrot/strings/en.json ] && [ -f $p/share/globetrot/strings/de.json ]"
check "desktop entry" "[ -f $p/share/applications/globetrot.desktop ]"
check "desktop entry is valid" "desktop-file-validate $p/share/applications/globetrot.desktop"
meta=$p/share/metainfo/io.github.globetrot.Globetrot.metainfo.xml
check "AppStream metainfo is valid" "appstreamcli validate --no-net $meta >$tmp/appstream.log 2>&1 || { cat $tmp/appstream.log; false; }"
check "metainfo names the installed desktop entry" "grep -q '<launchable type=\"desktop-id\">globetrot.desktop</launchable>' $meta"
for n in 48 64 128 256 512; do
  check "icon ${n}x${n}" "file $p/share/icons/hicolor/${n}x${n}/apps/globetrot.png | grep -q 'PNG image data, $n x $n'"
done
check "scalable icon" "grep -q '<svg' $p/share/icons/hicolor/scalable/apps/globetrot.svg"
man=$p/share/man/man6/globetrot.6.gz
check "man page compressed" "gzip -t $man && [ ! -e $p/share/man/man6/globetrot.6 ]"
# Every file the game writes into its data folder, by name.
for f in prefs.sqlite BiomeLock.save EarthLock.save RacingLock.save UnlockedSkins.save .damaged; do
  check "man page FILES names $f" "zcat $man | sed -n '/^\.SH FILES/,/^\.SH /p' | grep -q -- '$f'"
done
check "man page renders without a warning" "zcat $man | groff -man -Tutf8 -ww -z 2>$tmp/groff.log && [ ! -s $tmp/groff.log ] || { cat $tmp/groff.log; false; }"
check "licence and third-party notices" "grep -q 'MIT License' $p/share/doc/globetrot/LICENSE && grep -q 'SIL OPEN FONT LICENSE' $p/share/doc/globetrot/THIRD-PARTY-NOTICES"

# Run from somewhere else, so only the install's own layout can lead it to the content.
run_installed() {  # run_installed EXECUTABLE NAME: a headless run that must reach the main menu
  (cd "$tmp" && "$1" --headless --frames 90 --data-dir "$tmp/d-$2" --dump "$tmp/out-$2.json" >"$tmp/run-$2.log" 2>&1)
  check "$2: installed game runs headless" "[ $? -eq 0 ]"
  check "$2: installed game loaded its scene" \
    "python3 -c 'import json,sys; d=json.load(open(\"$tmp/out-$2.json\")); sys.exit(0 if any(\"Main Menu\" in a for a in d[\"active\"]) else 1)'"
}
run_installed "$p/bin/globetrot" prefix
out=$("$p/bin/globetrot" --version 2>&1)
check "installed --version" "echo \"\$out\" | grep -Eq '^globetrot [0-9]+\.[0-9]+'"

# The package.
deb=$("$src/scripts/package" "$build" 2>"$tmp/package.log" | tail -n 1)
check ".deb built" "[ -f '$deb' ] || { cat $tmp/package.log; false; }"
if [ -f "$deb" ]; then
  check "dpkg-deb: control names the game and Debian's OpenAL Soft" \
    "dpkg-deb -f '$deb' Package Depends | grep -q 'globetrot' && dpkg-deb -f '$deb' Depends | grep -q 'libopenal1'"
  check "dpkg-deb: the executable in /usr/games, the metainfo, the man page" \
    "dpkg-deb -c '$deb' >$tmp/contents && grep -q ' ./usr/games/globetrot$' $tmp/contents && grep -q 'metainfo.xml$' $tmp/contents && grep -q 'man6/globetrot.6.gz$' $tmp/contents"
  # lintian's own exit status is not a verdict on the package: errors are.
  lintian --no-tag-display-limit "$deb" >"$tmp/lintian.log" 2>/dev/null
  check "lintian reports no errors" "! grep -q '^E:' $tmp/lintian.log || { cat $tmp/lintian.log; false; }"
  root=$tmp/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  # The libraries are the host's; the font stands in for the fonts-comfortaa dependency.
  check "dpkg installs it into an empty root" \
    "dpkg --root='$root' --force-depends --force-not-root --log=/dev/null -i '$deb' >$tmp/dpkg.log 2>&1 || { cat $tmp/dpkg.log; false; }"
  font=$(readlink -f "$p/share/globetrot/fonts/Comfortaa-Bold.ttf")
  mkdir -p "$root/usr/share/fonts/truetype/comfortaa"
  cp "$font" "$root/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
  run_installed "$root/usr/games/globetrot" package
fi
exit $fail
