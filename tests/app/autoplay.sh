#!/usr/bin/env bash
# --autoplay from the main menu on a fresh data directory plays as a player
# would, level after level: the tutorial closed, each level won and Next
# pressed on its panel, every level unlocked by the one before it. Then in a
# window (offscreen), where the pilot plans on copies beside the game: the
# copies end with the game, whether it quits or is killed mid-plan.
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
rc=$?

# The game's copies carry its command line, so its data folder finds them
# (written so that this grep does not find itself).
copies() { grep -las -- "$tmp/[w]" /proc/[0-9]*/cmdline | wc -l; }
for sig in TERM KILL; do
  SDL_VIDEODRIVER=offscreen "$game" --autoplay --ads finished --seed 1 --data-dir "$tmp/w" --level Earth:9 \
    >"$tmp/log.$sig" 2>&1 &
  pid=$!
  for _ in $(seq 400); do [ "$(copies)" -ge 2 ] && break; sleep 0.05; done
  if [ "$(copies)" -lt 2 ]; then
    echo "FAIL: $sig: the pilot never planned beside the game"; cat "$tmp/log.$sig"; rc=1
  fi
  kill -$sig $pid
  wait $pid 2>/dev/null
  for _ in $(seq 20); do [ "$(copies)" -eq 0 ] && break; sleep 0.05; done
  left=$(copies)
  if [ "$left" -eq 0 ]; then echo "ok: $sig mid-plan: no copy outlives the game"
  else echo "FAIL: $sig mid-plan: $left copies still running a second after the game ended"; rc=1; fi
done
exit $rc
