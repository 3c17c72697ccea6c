#!/usr/bin/env bash
# End-to-end checks of the executable: headless dump, bad input, offscreen screenshot.
set -u
game="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

"$game" --headless --frames 120 --data-dir "$tmp/d" --dump "$tmp/out.json" >/dev/null 2>&1
check "headless run exits 0" "[ $? -eq 0 ]"
check "dump is JSON with the top-level keys" \
  "python3 -c 'import json,sys; d=json.load(open(\"$tmp/out.json\")); sys.exit(0 if all(k in d for k in [\"frame\",\"time\",\"prefs\",\"saves\",\"game\",\"ball\",\"planet\",\"active\",\"labels\",\"buttons\",\"log\"]) else 1)'"
check "prefs.sqlite has the prefs table" \
  "python3 -c 'import sqlite3,sys; c=sqlite3.connect(\"$tmp/d/files/prefs.sqlite\"); sys.exit(0 if c.execute(\"select count(*) from sqlite_master where name=\\\"prefs\\\"\").fetchone()[0]==1 else 1)'"

"$game" --headless --bogus >/dev/null 2>&1
check "unknown flag exits 2" "[ $? -eq 2 ]"

out=$("$game" --version 2>&1)
check "--version prints the version and exits 0" "[ $? -eq 0 ] && echo \"\$out\" | grep -Eq '^globetrot [0-9]+\.[0-9]+\.[0-9]+'"
out=$("$game" -v 2>&1)
check "-v is --version" "echo \"\$out\" | grep -q '^globetrot '"
out=$("$game" --device list 2>&1)
check "--device list names the devices and exits 0" "[ $? -eq 0 ] && [ -n \"\$out\" ]"
out=$("$game" --help 2>&1)
check "--help names --fullscreen, --lang and --version" "echo \"\$out\" | grep -q -- --fullscreen && echo \"\$out\" | grep -q -- --lang && echo \"\$out\" | grep -q -- --version"

printf 'wait 30f\ntap Quit\nwait 60f\n' > "$tmp/quit.script"
"$game" --headless --data-dir "$tmp/d" --script "$tmp/quit.script" --dump "$tmp/quit.json" >/dev/null 2>&1
check "the Quit button ends the game" "[ $? -eq 0 ] && python3 -c 'import json,sys; sys.exit(0 if json.load(open(\"$tmp/quit.json\"))[\"frame\"] < 60 else 1)'"

# Bad content starts as a copy of the real one, so only the part at fault is wrong.
mkdir -p "$tmp/badcontent"
cp -r "$(dirname "$game")/content/." "$tmp/badcontent/"
echo '{ "objects": [ {"name": "X", "components": [ {"type": "NoSuchThing"} ] } ] }' > "$tmp/badcontent/scenes/main.scene.json"
out=$("$game" --headless --frames 1 --data-dir "$tmp/d" --content "$tmp/badcontent" 2>&1)
rc=$?
check "unknown component type fails with its name" "[ $rc -ne 0 ] && echo \"\$out\" | grep -q NoSuchThing"

echo '{ "objects": [ ' > "$tmp/badcontent/scenes/main.scene.json"
"$game" --headless --frames 1 --data-dir "$tmp/d" --content "$tmp/badcontent" >/dev/null 2>&1
check "malformed scene fails" "[ $? -ne 0 ]"

printf 'wait 5f\nfly away\n' > "$tmp/bad.script"
out=$("$game" --headless --data-dir "$tmp/d" --script "$tmp/bad.script" 2>&1)
rc=$?
check "bad script line fails and names the line" "[ $rc -ne 0 ] && echo \"\$out\" | grep -q ':2:'"

printf 'wait 5f\ntap NoSuchButton\n' > "$tmp/tap.script"
"$game" --headless --data-dir "$tmp/d" --script "$tmp/tap.script" >/dev/null 2>&1
check "a command that cannot be carried out exits 3" "[ $? -eq 3 ]"

SDL_VIDEODRIVER=offscreen "$game" --frames 30 --data-dir "$tmp/d" --screenshot "$tmp/s.png" >/dev/null 2>&1
rc=$?
check "offscreen screenshot" "[ $rc -eq 0 ] && [ -s $tmp/s.png ]"
check "screenshot is 540x960 and not one flat colour" \
  "python3 - \"$tmp/s.png\" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
w, h = struct.unpack('>II', data[16:24])
if (w, h) != (540, 960): sys.exit(1)
# Gather IDAT, inflate, and look for more than one distinct pixel row.
pos, idat = 8, b''
while pos < len(data):
    n = struct.unpack('>I', data[pos:pos+4])[0]; t = data[pos+4:pos+8]
    if t == b'IDAT': idat += data[pos+8:pos+8+n]
    pos += 12 + n
raw = zlib.decompress(idat)
stride = len(raw) // h
rows = set(raw[i*stride+1:(i+1)*stride] for i in range(0, h, 37))
sys.exit(0 if len(rows) > 1 else 1)
PY"

"$game" --headless --msaa 3 >/dev/null 2>&1
check "--msaa takes only 0, 2, 4 or auto" "[ $? -eq 2 ]"
out=$(SDL_VIDEODRIVER=offscreen "$game" --frames 2 --data-dir "$tmp/d" 2>&1)
check "automatic MSAA is off on the software renderer" "echo \"\$out\" | grep -q 'MSAA 0, .*llvmpipe'"
SDL_VIDEODRIVER=offscreen "$game" --frames 2 --msaa 4 --data-dir "$tmp/d" --screenshot "$tmp/m.png" >/dev/null 2>&1
rc=$?
check "MSAA 4 when asked" "[ $rc -eq 0 ] && [ -s $tmp/m.png ]"
out=$(SDL_VIDEODRIVER=offscreen "$game" --frames 2 --data-dir "$tmp/d" 2>&1)
check "the chosen MSAA is kept for the next launch" "echo \"\$out\" | grep -q 'MSAA 4, '"
SDL_VIDEODRIVER=offscreen "$game" --frames 2 --msaa auto --data-dir "$tmp/d" >/dev/null 2>&1
out=$(SDL_VIDEODRIVER=offscreen "$game" --frames 2 --data-dir "$tmp/d" 2>&1)
check "--msaa auto is kept too" "echo \"\$out\" | grep -q 'MSAA 0, .*llvmpipe'"

exit $fail
