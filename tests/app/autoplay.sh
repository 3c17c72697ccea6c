#!/usr/bin/env bash
# --autoplay from the main menu on a fresh data directory plays as a player
# would, level after level: the tutorial closed, each level won and Next
# pressed on its panel, every level unlocked by the one before it.
set -u
game="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! "$game" --headless --ads finished --seed 1 --data-dir "$tmp/d" --autoplay --frames 3000 --dump "$tmp/out.json" \
  >"$tmp/log" 2>&1; then
  echo "FAIL: --autoplay stopped:"; cat "$tmp/log"; exit 1
fi
python3 - "$tmp/out.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
fails = 0
def check(what, ok):
    global fails
    print(("ok" if ok else "FAIL") + ": " + what)
    fails += not ok
pref = lambda k: (s["prefs"].get(k) or {}).get("value")
wins = pref("Win Count") or 0
lock = s["saves"]["EarthLock.save"]["entries"]
stars = pref("BestStars Earth") or ""
print(f"wins {wins}, Earth unlocked {lock}, best stars {stars}, now on {s['planet']}")
check("at least four levels won in a row", wins >= 4)
check("each won level unlocked the next", lock[:wins + 1] == [True] * (wins + 1) and not any(lock[wins + 1:]))
check("every level won with two stars or more", all(c >= "2" for c in stars[:wins]) and len(stars) >= wins)
check("the pilot plays the level after the last one won", s["game"]["CurrentLevel"] == wins
      and s["planet"] == f"Planet Earth {wins + 1}")
check("no pilot warnings", not any(l["text"].startswith("pilot:") and l["level"] != "info" for l in s["log"]))
sys.exit(1 if fails else 0)
PY
