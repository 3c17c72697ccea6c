#!/usr/bin/env bash
# A run's distance and stars follow game time, not the frame count: the same
# level played without steering at 30, 60 and 144 frames a second ends the
# same way, with distances within 1% of each other.
set -u
game="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'tap Got it\nuntil playing 5s\nuntil stopped 60s\nwait 1s\ndump %s/out.json\n' "$tmp" > "$tmp/run.script"
for ft in 0.0333333 0.0166667 0.00694444; do
  rm -f "$tmp/out.json"
  if ! "$game" --headless --data-dir "$tmp/d$ft" --level Earth:1 --frame-time "$ft" --script "$tmp/run.script" >/dev/null 2>&1; then
    echo "FAIL: run at --frame-time $ft"; exit 1
  fi
  cp "$tmp/out.json" "$tmp/$ft.json"
done
python3 - "$tmp" <<'PY'
import json, sys
d = sys.argv[1]
def stars(x):  # the won run's thresholds
    return 3 if x < 30 else 2 if x < 50 else 1 if x < 70 else 0
runs = {}
for ft in ("0.0333333", "0.0166667", "0.00694444"):
    s = json.load(open(f"{d}/{ft}.json"))
    if "Level Passed" not in s["active"]:
        print(f"FAIL: at {ft} s a frame the run did not end in a win"); sys.exit(1)
    runs[ft] = s["ball"]["Distance"]
ref = runs["0.0166667"]
for ft, dist in runs.items():
    print(f"frame time {ft}: distance {dist:.2f}, {stars(dist)} stars")
    if abs(dist - ref) > 0.01 * ref or stars(dist) != stars(ref):
        print(f"FAIL: at {ft} s a frame the distance {dist} differs from {ref} by more than 1%"); sys.exit(1)
PY
