#!/usr/bin/env bash
# Replays end to end: the pilot wins Earth 1 and 2, the best runs kept beside
# the saves play back in a fresh game to the same distance, coins, stars and
# frame, and change nothing there; a damaged replay and one recorded on other
# content are refused with a message; a damaged best run is kept aside.
set -u
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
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

# The ghost: racing its own best run, it rolls with the ball to the end (the
# same place on the planet, frame for frame); in a run of its own the ball
# leaves it, and the HUD's lead is how much nearer the hole the ball is.
printf 'wait 1.5s\ndump g1.json\nwait 1.5s\ndump g2.json\nwait 1.5s\ndump g3.json\nwait 1.5s\ndump g4.json\n' \
  >"$tmp/ghost.script"
rm -rf "$tmp/gh" && cp -r "$tmp/rec" "$tmp/gh"
(cd "$tmp" && "$game" --headless --data-dir "$tmp/gh" --replay "$tmp/rec/Best_Earth_1.replay" \
  --script "$tmp/ghost.script" --frames 3000 >"$tmp/gh.log" 2>&1)
check "racing its own best run, the ghost stays on the ball" "python3 - '$tmp' <<'PY'
import json, math, sys
ok = True
for n in (1, 2, 3):
    d = json.load(open(f'{sys.argv[1]}/g{n}.json'))
    g = d.get('ghost')
    if not g:
        print(f'  g{n}: no ghost'); ok = False; continue
    gap = math.dist(g['position'], d['ball']['position'])
    if gap > 0.01 or abs(g['lead']) > 0.01:
        print(f'  g{n}: the ghost is {gap:.3f} m from the ball, lead {g[\"lead\"]}'); ok = False
sys.exit(0 if ok else 1)
PY" || said "$tmp/gh.log"
# Steered off to the left, where the best run went straight on.
printf 'wait 2s\nhold left 40\ndump g2.json\nwait 1s\ndump g3.json\nwait 1s\ndump g4.json\n' >"$tmp/steered.script"
rm -rf "$tmp/gh" "$tmp"/g?.json && cp -r "$tmp/rec" "$tmp/gh"
(cd "$tmp" && "$game" --headless --data-dir "$tmp/gh" --level Earth:1 --seed 5 \
  --script "$tmp/steered.script" --frames 3000 >"$tmp/gh2.log" 2>&1)
check "in a run of its own the ball leaves the ghost" "python3 - '$tmp' <<'PY'
import json, math, sys
gaps = []
for n in (2, 3, 4):
    d = json.load(open(f'{sys.argv[1]}/g{n}.json'))
    g = d.get('ghost')
    if not g or g['lead'] is None:
        print(f'  g{n}: no ghost'); sys.exit(1)
    gaps.append(math.dist(g['position'], d['ball']['position']))
print('  the ghost is', ', '.join(f'{x:.2f}' for x in gaps), 'm from the ball')
sys.exit(0 if max(gaps) > 0.3 else 1)
PY" || said "$tmp/gh2.log"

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
