#!/usr/bin/env bash
# Replays end to end: the pilot wins Earth 1 and 2, the best runs kept beside
# the saves play back in a fresh game to the same distance, coins, stars and
# frame, and change nothing there; a damaged replay and one recorded on other
# content are refused with a message; a damaged best run is kept aside.
set -u
game="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; return 1; else echo "ok: $1"; fi; }
said() { echo "  the game said:"; sed 's/^/    /' "$1"; }

# The pilot plays from a fresh start: Earth 1 through the menus (a run begun
# by a button, inside a frame) and Earth 2 after it in the same session.
"$game" --headless --autoplay --data-dir "$tmp/rec" --frames 1000 --dump "$tmp/rec.json" >"$tmp/rec.log" 2>&1
check "the pilot's wins are kept as best runs" \
  '[ -f "$tmp/rec/Best_Earth_1.replay" ] && [ -f "$tmp/rec/Best_Earth_2.replay" ]' || said "$tmp/rec.log"
check "a best run starts with its version and content fingerprint" \
  'head -1 "$tmp/rec/Best_Earth_1.replay" | grep -qx "globetrot-replay 1" && grep -Eq "^content [0-9a-f]{16}$" "$tmp/rec/Best_Earth_1.replay"'

# Each is played in a game of its own, on a copy of the recording's data; the
# replay must end as recorded (exit 0) and leave every file as it was.
for n in 1 2; do
  rm -rf "$tmp/play" && cp -r "$tmp/rec" "$tmp/play"
  (cd "$tmp/play" && find . -type f -exec sha1sum {} + | sort) >"$tmp/before.sum"
  "$game" --headless --data-dir "$tmp/play" --replay "$tmp/rec/Best_Earth_$n.replay" --frames 3000 \
    --dump "$tmp/play$n.json" >"$tmp/play$n.log" 2>&1
  code=$?
  check "Earth $n plays back as recorded" '[ $code -eq 0 ] && grep -q "(as recorded)" "$tmp/play$n.log"' ||
    said "$tmp/play$n.log"
  # The ball's own counters at the end against the file's end line.
  check "Earth $n: the ball ends with the recorded distance and coins" "python3 - '$tmp/rec/Best_Earth_$n.replay' '$tmp/play$n.json' <<'PY'
import json, struct, sys
end = next(l.split() for l in open(sys.argv[1]) if l.startswith('end '))
ball = json.load(open(sys.argv[2]))['ball']
f32 = lambda x: struct.unpack('f', struct.pack('f', float(x)))[0]
# The lost run's end resets the coin counter; a won one keeps it.
sys.exit(0 if end[1] == 'won' and f32(ball['Distance']) == f32(end[4]) and ball['Coin'] == int(end[5]) else 1)
PY"
  (cd "$tmp/play" && find . -type f -exec sha1sum {} + | sort) >"$tmp/after.sum"
  check "watching Earth $n changes no file" 'cmp -s "$tmp/before.sum" "$tmp/after.sum"'
done

# Files that are not replays of this version: refused with a reason, exit 2.
good="$tmp/rec/Best_Earth_1.replay"
head -n 20 "$good" >"$tmp/cut.replay"
sed '1s/.*/globetrot-replay 9/' "$good" >"$tmp/v9.replay"
sed 's/^content .*/content zz/' "$good" >"$tmp/hex.replay"
printf 'PNG\0\0garbage' >"$tmp/garbage.replay"
while read -r file says; do
  "$game" --headless --data-dir "$tmp/bad" --replay "$tmp/$file" --frames 200 >"$tmp/bad.log" 2>&1
  code=$?
  check "$file is refused: $says" '[ $code -eq 2 ] && grep -q -- "--replay: .*$says" "$tmp/bad.log"' || said "$tmp/bad.log"
done <<'CASES'
cut.replay the file ends after
v9.replay replay version 9, this game reads version 1
hex.replay bad or missing content
garbage.replay not a replay
missing.replay cannot read
CASES

# The same file on content where Earth 1 has changed: it says so and plays nothing.
content="$(cd "$(dirname "$game")/content" && pwd)"
mkdir -p "$tmp/changed/prefabs"
for e in "$content"/*; do [ "$(basename "$e")" = prefabs ] || ln -s "$e" "$tmp/changed/"; done
for e in "$content"/prefabs/*; do [ "$(basename "$e")" = Earth ] || ln -s "$e" "$tmp/changed/prefabs/"; done
cp -r "$content/prefabs/Earth" "$tmp/changed/prefabs/Earth"
echo " " >>"$tmp/changed/prefabs/Earth/Level_1.json"
"$game" --headless --content "$tmp/changed" --data-dir "$tmp/bad2" --replay "$good" --frames 200 \
  --dump "$tmp/changed.json" >"$tmp/changed.log" 2>&1
code=$?
check "a replay of other content is refused" \
  '[ $code -eq 2 ] && grep -q "recorded on another version of Earth 1" "$tmp/changed.log"' || said "$tmp/changed.log"

# A damaged best run is kept aside, and the next win is kept in its place.
mkdir -p "$tmp/dmg"
printf 'globetrot-replay 1\nworld Ea' >"$tmp/dmg/Best_Earth_1.replay"
"$game" --headless --autoplay --data-dir "$tmp/dmg" --frames 480 >"$tmp/dmg.log" 2>&1
check "a damaged best run is kept aside as .damaged" \
  '[ -f "$tmp/dmg/Best_Earth_1.replay.damaged" ] && grep -q "kept the unreadable best run aside" "$tmp/dmg.log"' ||
  said "$tmp/dmg.log"
check "and the new win is kept in its place" 'head -1 "$tmp/dmg/Best_Earth_1.replay" | grep -qx "globetrot-replay 1"'

exit $fail
