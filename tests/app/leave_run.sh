#!/usr/bin/env bash
# Leaving a run for the menu, by the executable's own scripts and its state
# dump: during the start delay, and in the moment after the hole. Afterwards
# the dump's screen is the main menu, no run plays and nothing was credited.
set -u
game="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

play() {  # name, script lines...
  local name="$1"; shift
  printf '%s\n' "$@" "dump $tmp/$name.json" >"$tmp/$name.script"
  (cd "$tmp" && "$game" --headless --seed 1 --data-dir "$tmp/$name" --script "$tmp/$name.script") >"$tmp/$name.log" 2>&1 || {
    echo "FAIL: $name stopped:"; cat "$tmp/$name.log"; fails=$((fails + 1)); return; }
  python3 - "$tmp/$name.json" "$name" <<'PY' || fails=$((fails + 1))
import json, sys
s = json.load(open(sys.argv[1]))
name = sys.argv[2]
wins = (s["prefs"].get("Win Count") or {}).get("value", 0)
coins = (s["prefs"].get("PlayerCoins") or {}).get("value", 0)
checks = [
    ("the dump names the main menu", s.get("screen") == "main_menu"),
    ("no run plays behind it", not s["game"]["IsPlaying"]),
    ("no result card over it", "Level Passed" not in s["active"] and "Level Failed" not in s["active"]),
    ("no win counted, no coins", wins == 0 and coins == 0),
    ("level 2 still locked", s["saves"]["EarthLock.save"]["entries"][1] is False),
]
bad = [w for w, ok in checks if not ok]
for w, ok in checks:
    print(("ok  " if ok else "FAIL") + f" {name}: {w}")
sys.exit(1 if bad else 0)
PY
}

play menu_in_start_delay "wait 5f" "tap Got it" "tap Play" "wait 0.3s" "key escape" "wait 2f" "tap Menu" "wait 30s"
play menu_after_the_hole "wait 5f" "tap Got it" "tap Play" "until playing 5s" "until stopped 60s" "key escape" "wait 2f" \
  "tap Menu" "wait 1s"
exit $((fails > 0))
