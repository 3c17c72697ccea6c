#!/usr/bin/env bash
# The world registry end to end: a world added in content alone is played and
# saved in its own file; a wrong registry stops the start-up naming the entry
# and the field.
set -u
game="$1"
content="$(dirname "$game")/content"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

# A copy of the content whose registry is edited by the Python snippet $1.
content_with() {
  rm -rf "$tmp/c"
  cp -r "$content" "$tmp/c"
  python3 - "$tmp/c/worlds.json" "$1" <<'PY'
import json, sys
path, edit = sys.argv[1], sys.argv[2]
w = json.load(open(path))
exec(edit)
json.dump(w, open(path, "w"), indent=1)
PY
}

# A seventh world, copied from the first, with its own save file and no
# design fields: its first level is played to a win.
content_with 'm = dict(w[0]); m["name"] = "Moon"; m["saveFile"] = "MoonLock.save"; m.pop("field"); m.pop("menuButton"); w.append(m)'
printf 'until playing 10s\nuntil stopped 120s\nwait 1s\ndump %s\nquit\n' "$tmp/moon.json" > "$tmp/moon.script"
"$game" --headless --content "$tmp/c" --data-dir "$tmp/d" --level Moon:1 --autoplay --script "$tmp/moon.script" >/dev/null 2>&1
check "a world added in content only runs" "[ $? -eq 0 ]"
check "its win is saved in its own file and the others are untouched" "python3 - '$tmp/moon.json' <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
s = d['saves']
locks = lambda f: s[f]['entries']
ok = (d['game']['CurrentBiome'] == 'Moon' and d['game']['gameWinCount'] == 1
      and locks('MoonLock.save') == [False, True] + [False] * 7
      and locks('EarthLock.save') == [True] + [False] * 8)
sys.exit(0 if ok else 1)
PY"
check "the file lies beside the others" "[ -s '$tmp/d/MoonLock.save' ] && [ -s '$tmp/d/EarthLock.save' ]"
savetool="$(dirname "$game")/tools/savetool/savetool"
if [ -x "$savetool" ]; then
  out=$("$savetool" check "$tmp/d" --content "$tmp/c" 2>&1)
  check "savetool checks the added world's file from the same registry" \
    "[ $? -eq 0 ] && printf '%s' \"\$out\" | grep -q 'ok       MoonLock.save: bool array 010000000'"
fi

# Wrong registries: each stops the start-up, naming the entry and the field.
while IFS='|' read -r what edit expect; do
  [ -z "$what" ] && continue
  content_with "$edit"
  out=$("$game" --headless --frames 1 --content "$tmp/c" --data-dir "$tmp/bad" 2>&1)
  rc=$?
  check "$what stops the start-up: $expect" "[ $rc -ne 0 ] && printf '%s' \"\$out\" | grep -qF -- '$expect'"
  check "$what writes no save file" "[ ! -e '$tmp/bad/EarthLock.save' ]"
done <<'CASES'
a duplicate name|w[2]["name"] = "Earth"|world 3 ("Earth"), field "name"
a missing save file name|del w[1]["saveFile"]|world 2 ("Desert"), field "saveFile": missing
a shared save file|w[4]["saveFile"] = "CandyLock.save"|world 5 ("Egypt"), field "saveFile"
the progress store's own file|w[4]["saveFile"] = "BiomeLock.save"|world 5 ("Egypt"), field "saveFile"
a save file outside the folder|w[0]["saveFile"] = "../x.save"|world 1 ("Earth"), field "saveFile"
a level template that does not exist|w[3]["levels"][4] = "prefabs/Candy/Level_99"|world 4 ("Candy"), field "levels[4]"
eight levels|w[5]["levels"].pop()|world 6 ("Racing"), field "levels"
a price that is not a number|w[1]["price"] = "5000"|world 2 ("Desert"), field "price"
a missing emblem|w[1]["emblem"] = "textures/ui/none.png"|world 2 ("Desert"), field "emblem"
not a list|w = {"name": "Earth"}|worlds.json: must be a non-empty array
CASES

rm -f "$tmp/c/worlds.json"
out=$("$game" --headless --frames 1 --content "$tmp/c" --data-dir "$tmp/bad" 2>&1)
check "no registry stops the start-up" "[ $? -ne 0 ] && printf '%s' \"\$out\" | grep -q worlds.json"
exit $fail
