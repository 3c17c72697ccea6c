#!/usr/bin/env bash
# The whole game loop played by scripts, as a player would, on one fresh data
# directory over three launches; the state dump is checked at every step.
# Between the first and second launch the coin total is raised to what a
# longer history of wins would have earned, so a world can be bought.
set -u
game="$1"
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
data="$tmp/data"
run() {
  (cd "$tmp" && "$game" --headless --ads finished --seed 1 --data-dir "$data" --script "$here/scripts/$1") >"$tmp/log" 2>&1 || {
    echo "FAIL: $1 stopped:"; cat "$tmp/log"; exit 1; }
}
run loop_1_first_launch.script
python3 - "$data/files/prefs.sqlite" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
coins = c.execute("select value from prefs where key='PlayerCoins'").fetchone()[0]
c.execute("update prefs set value=? where key='PlayerCoins'", (int(coins) + 5000,))
c.commit()
PY
run loop_2_world_purchase.script
run loop_3_relaunch.script
python3 - "$tmp" <<'PY'
import json, math, sys
d = sys.argv[1]
fails = 0
def load(n):
    return json.load(open(f"{d}/{n}.json"))
def check(step, what, ok):
    global fails
    print(("ok" if ok else "FAIL") + f": {step}: {what}")
    fails += not ok
def pref(s, k):
    v = s["prefs"].get(k)
    return v["value"] if v else None
def on(s, *names):
    return all(n in s["active"] for n in names)
def off(s, *names):
    return not any(n in s["active"] for n in names)
def radius(s):
    return math.sqrt(sum(x * x for x in s["ball"]["position"]))

s = load("01_first_launch")
check("first launch", "tutorial over the menu", on(s, "Tutorial", "Main Menu"))
check("first launch", "starting progress saved", s["saves"]["BiomeLock.save"]["entries"] == ["Earth"]
      and s["saves"]["EarthLock.save"]["entries"][:2] == [True, False])
s = load("02_tutorial_seen")
check("tutorial", "dismissed and remembered", off(s, "Tutorial") and pref(s, "FirstRun") == 1)

s = load("03_won_earth1")
check("win", "level passed on Earth 1", on(s, "Level Passed") and s["planet"] == "Planet Earth 1")
check("win", "next level open and stored", s["saves"]["EarthLock.save"]["entries"][1] and pref(s, "LatestLevel") == 1)
check("win", "coins credited, win counted", (pref(s, "PlayerCoins") or 0) > 0 and pref(s, "Win Count") == 1)
check("win", "double coins offered", on(s, "Double Coins"))
won1 = pref(s, "PlayerCoins")

s = load("04_won_earth2")
check("Next", "played Earth 2 and won it", s["planet"] == "Planet Earth 2" and on(s, "Level Passed"))
check("Next", "the level label names Earth 2", s["labels"].get("Level Text") == "Earth\nLevel 2")
check("Next", "double coins offered again", on(s, "Double Coins"))

s = load("05_drowned")
check("water", "level failed on Earth 3", on(s, "Level Failed") and s["planet"] == "Planet Earth 3"
      and not s["game"]["IsPlaying"])
check("water", "revive offered", on(s, "Revive"))
check("water", "resume point stored", pref(s, "LatestLevel") == 2)
s6 = load("06_sunk")
check("water", "the ball rests inside the planet", 1.0 < radius(s6) < 6.0)
check("water", "the panel stays", on(s6, "Level Failed"))

s = load("07_revived")
check("Revive", "playing again on the same planet", s["game"]["IsPlaying"] and on(s, "Gameplay")
      and off(s, "Level Failed") and s["planet"] == "Planet Earth 3")
check("Revive", "the ball is back on the surface", abs(radius(s) - 6.5) < 0.2)
check("Revive", "the ad result is logged", any(l["text"] == "Ad finished" for l in s["log"]))

s = load("08_won_earth3")
check("win after revive", "Earth 3 passed, level 4 open", on(s, "Level Passed")
      and s["saves"]["EarthLock.save"]["entries"][3] and pref(s, "LatestLevel") == 3)

s = load("09_replay")
check("Replay", "plays the level just won again", s["game"]["CurrentLevel"] == 2 and s["planet"] == "Planet Earth 3"
      and s["game"]["IsPlaying"] and off(s, "Level Passed", "Level Failed"))
check("Replay", "the label names it", s["labels"].get("Level Text") == "Earth\nLevel 3")

s = load("10_drowned_again")
check("loss", "drowned in the same pond", on(s, "Level Failed") and on(s, "Revive"))

s = load("11_menu")
check("Menu", "main menu, not playing", on(s, "Main Menu") and off(s, "Gameplay", "Level Failed")
      and not s["game"]["IsPlaying"])
check("Menu", "label and coins", s["labels"].get("Level Text") == "Earth\nLevel 3"
      and s["labels"].get("Coin Text") == str(pref(s, "PlayerCoins")))
s = load("12_shop")
check("shop", "open with the worn skin selected", on(s, "Shop") and s["buttons"].get("Buy Button", {}).get("label") == "Selected"
      and not s["buttons"]["Buy Button"]["interactable"])
s = load("13_shop_closed")
check("shop", "closed again; no run behind it", off(s, "Gameplay") and not s["game"]["IsPlaying"])
coins1 = pref(s, "PlayerCoins")

s = load("21_relaunch")
check("relaunch", "no tutorial; coins kept", off(s, "Tutorial") and pref(s, "PlayerCoins") == coins1 + 5000)
check("relaunch", "resumes where the last run ended", s["labels"].get("Level Text") == "Earth\nLevel 3"
      and s["planet"] == "Planet Earth 3")
s = load("22_bought")
check("purchase", "Desert bought for 5000", pref(s, "PlayerCoins") == coins1
      and "Desert" in s["saves"]["BiomeLock.save"]["entries"])
s = load("23_back")
check("purchase", "Back leaves world and level as they were", s["game"]["CurrentBiome"] == "Earth"
      and s["game"]["CurrentLevel"] == 2 and s["labels"].get("Level Text") == "Earth\nLevel 3")
s = load("24_desert_chosen")
check("purchase", "choosing Desert 1 makes it current", s["game"]["CurrentBiome"] == "Desert"
      and s["game"]["CurrentLevel"] == 0 and s["planet"] == "Planet Desert 1"
      and s["labels"].get("Level Text") == "Desert\nLevel 1")

s = load("31_relaunch")
check("relaunch", "the world purchase is kept", s["saves"]["BiomeLock.save"]["entries"] == ["Earth", "Desert"]
      and pref(s, "PlayerCoins") == coins1)
check("relaunch", "earned progress kept", s["saves"]["EarthLock.save"]["entries"][:5] == [True, True, True, True, False])
s = load("32_desert_open")
check("relaunch", "Desert opens its levels at once", on(s, "Level Menu"))
sys.exit(1 if fails else 0)
PY
