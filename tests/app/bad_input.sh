#!/usr/bin/env bash
# Bad input is refused whole, with the exit code the README promises: 2 for a
# bad flag (naming the flag and the value), 1 for broken content (naming the
# file), and never a hang on an odd file.
set -u
game="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# expect CODE TEXT ARGS...: runs the game headless for a few frames and
# checks the exit code and that stderr holds TEXT.
expect() {
  local code="$1" text="$2"
  shift 2
  local out rc
  out=$(timeout 60 "$game" --headless --frames 3 --data-dir "$tmp/d" "$@" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $* -> exit $rc (want $code), stderr: ${out:0:300}"
    fail=1
  else
    echo "ok: $* -> $code"
  fi
}

mkdir -p "$tmp/scriptdir"
printf 'wait nans\n' >"$tmp/nan.script"
printf 'wait 1e400s\n' >"$tmp/huge.script"
printf 'wait 2.5f\n' >"$tmp/partframe.script"
printf 'drag inf 3\n' >"$tmp/inf.script"
printf 'wait 2f\nquit\n' >"$tmp/good.script"

# The flags, one bad value each.
expect 2 "'Mars:0'" --level Mars:0
expect 2 "'Earth:0'" --level Earth:0
expect 2 "'Earth:99'" --level Earth:99
expect 2 "'Earth'" --level Earth
expect 2 "'Earth:1x'" --level Earth:1x
expect 2 "':3'" --level :3
expect 2 "'Earth:4294967297'" --level Earth:4294967297
expect 2 "'Earth: 3'" --level "Earth: 3"
expect 2 "'Mars'" --level Mars:1
expect 2 "--frames" --frames 99999999999999999999
expect 2 "'-1'" --frames -1
expect 2 "' 5'" --frames " 5"
expect 2 "'+5'" --frames +5
expect 2 "--seed" --seed 4294967296
expect 2 "'12abc'" --seed 12abc
expect 2 "'100x200junk'" --size 100x200junk
expect 2 "'99999999999x100'" --size 99999999999x100
expect 2 "--ads" --ads sometimes
expect 2 "--script $tmp/scriptdir" --script "$tmp/scriptdir"
expect 2 "--script $tmp/missing.script" --script "$tmp/missing.script"
expect 2 "nan.script:1" --script "$tmp/nan.script"
# A language the game has no texts in is a warning, and English is used.
expect 0 "--lang xx: the game has no texts in that language" --lang xx
expect 2 "huge.script:1" --script "$tmp/huge.script"
expect 2 "partframe.script:1" --script "$tmp/partframe.script"
expect 2 "inf.script:1" --script "$tmp/inf.script"
expect 2 "needs a value" --frames
expect 0 "" --script "$tmp/good.script" --level Earth:2

# Broken content: a copy of the real content with one fault each.
content="$(dirname "$game")/content"
broken() {
  rm -rf "$tmp/c"
  cp -r "$content/." "$tmp/c/" 2>/dev/null || { mkdir -p "$tmp/c" && cp -r "$content/." "$tmp/c/"; }
}
broken
head -c 200 "$content/resources/Skins.json" >"$tmp/c/resources/Skins.json"
expect 1 "resources/Skins.json" --content "$tmp/c"
broken
echo '[{"id": 0, "name": "x"}]' >"$tmp/c/resources/Skins.json"
expect 1 "skin at index 0 has no \"value\"" --content "$tmp/c"
broken
echo '[{"id": 1e99999, "name": "x", "value": 5, "texture": "t", "uv": "full"}]' >"$tmp/c/resources/Skins.json"
expect 1 "resources/Skins.json" --content "$tmp/c"
broken
rm "$tmp/c/resources/Skins.json"
expect 1 "resources/Skins.json" --content "$tmp/c"

broken
rm "$tmp/c/textures/ui/sound_off.png"
expect 1 "sound_off.png: no such file" --content "$tmp/c"

# A FIFO where a save file belongs: the game starts, keeps it aside, ends.
mkdir -p "$tmp/f/files"
mkfifo "$tmp/f/EarthLock.save"
out=$(timeout 60 "$game" --headless --frames 3 --data-dir "$tmp/f" 2>&1 >/dev/null)
rc=$?
if [ "$rc" -ne 0 ] || [ ! -p "$tmp/f/EarthLock.save.damaged" ]; then
  echo "FAIL: a FIFO save file -> exit $rc: ${out:0:300}"
  fail=1
else
  echo "ok: a FIFO save file is kept aside without blocking"
fi

exit $fail
