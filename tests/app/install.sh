#!/usr/bin/env bash
# cmake --install into a throw-away prefix, then the installed game run from
# there: it must find its content under PREFIX/share/globetrot, and the
# desktop entry must be valid.
set -u
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1
check "cmake --install succeeds" "[ $? -eq 0 ]"
p="$tmp/prefix"
check "executable in bin" "[ -x $p/bin/globetrot ]"
check "content in share/globetrot" "[ -f $p/share/globetrot/scenes/main.scene.json ] && [ -f $p/share/globetrot/fonts/Comfortaa-Bold.ttf ]"
check "string tables installed" "[ -f $p/share/globetrot/strings/en.json ] && [ -f $p/share/globetrot/strings/de.json ]"
check "desktop entry" "[ -f $p/share/applications/globetrot.desktop ]"
check "icon" "[ -s $p/share/icons/hicolor/256x256/apps/globetrot.png ]"
check "man page" "[ -s $p/share/man/man6/globetrot.6 ] && grep -q 'globetrot' $p/share/man/man6/globetrot.6"
if command -v desktop-file-validate >/dev/null; then
  check "desktop entry is valid" "desktop-file-validate $p/share/applications/globetrot.desktop"
else
  echo "FAIL: desktop-file-validate is missing (scripts/setup installs desktop-file-utils)"; fail=1
fi

# Run from somewhere else, so only the install's own layout can lead it to the content.
(cd "$tmp" && "$p/bin/globetrot" --headless --frames 90 --data-dir "$tmp/d" --dump "$tmp/out.json" >"$tmp/run.log" 2>&1)
check "installed game runs headless" "[ $? -eq 0 ]"
check "installed game loaded its scene" \
  "python3 -c 'import json,sys; d=json.load(open(\"$tmp/out.json\")); sys.exit(0 if \"Canvas/Main Menu\" in d[\"active\"] or any(\"Main Menu\" in a for a in d[\"active\"]) else 1)'"
out=$("$p/bin/globetrot" --version 2>&1)
check "installed --version" "echo \"\$out\" | grep -Eq '^globetrot [0-9]+\.[0-9]+'"
exit $fail
