#!/usr/bin/env bash
# The world registry end to end: a world added in content alone is played and
# saved in its own file; a wrong registry stops the start-up naming the entry
# and the field.
set -u
game="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; return 1; else echo "ok: $1"; fi; }
# What the game said, shown under a failed case so the cause is on record.
said() { echo "  the game said:"; sed 's/^/    /' "$1"; }

# One snapshot of the built content, so a rebuild while this runs cannot
# change it half way; each case then sees it through links, with its own
# registry and its own data folder, so no case inherits another's files.
if ! cp -r "$(dirname "$game")/content" "$tmp/base"; then
  echo "FAIL: cannot copy the built content"
  exit 1
fi
n=0
# content_with EDIT: a fresh case in $c (content) and $d (data, not yet made)
# whose registry is the snapshot's, edited by the Python snippet EDIT.
content_with() {
  n=$((n + 1))
  c="$tmp/case$n/content" d="$tmp/case$n/data"
  mkdir -p "$c"
  for e in "$tmp/base"/*; do
    [ "$(basename "$e")" = worlds.json ] || ln -s "$e" "$c/"
  done
  if ! python3 - "$tmp/base/worlds.json" "$c/worlds.json" "$1" <<'PY'; then
import json, sys
src, dst, edit = sys.argv[1:4]
w = json.load(open(src))
exec(edit)
with open(dst, "w") as f:
    json.dump(w, f, indent=1)
PY
    echo "FAIL: the registry edit '$1' could not be made"
    fail=1
    return 1
  fi
}

# A seventh world, copied from the first, with its own save file and no
# design fields: its first level is played to a win.
content_with 'm = dict(w[0]); m["name"] = "Moon"; m["saveFile"] = "MoonLock.save"; m.pop("field"); m.pop("menuButton"); w.append(m)'
printf 'until playing 10s\nuntil stopped 120s\nwait 1s\ndump %s\nquit\n' "$tmp/moon.json" > "$tmp/moon.script"
"$game" --headless --content "$c" --data-dir "$d" --level Moon:1 --autoplay --script "$tmp/moon.script" \
  </dev/null >"$tmp/moon.log" 2>&1
rc=$?
check "a world added in content only runs" "[ $rc -eq 0 ]" || said "$tmp/moon.log"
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
check "the file lies beside the others" "[ -s '$d/MoonLock.save' ] && [ -s '$d/EarthLock.save' ]"
savetool="$(dirname "$game")/tools/savetool/savetool"
if [ -x "$savetool" ]; then
  out=$("$savetool" check "$d" --content "$c" 2>&1)
  check "savetool checks the added world's file from the same registry" \
    "[ $? -eq 0 ] && printf '%s' \"\$out\" | grep -q 'ok       MoonLock.save: bool array 010000000'"
fi

# Wrong registries: each stops the start-up, naming the entry and the field.
# The game's input is not the case table.
while IFS='|' read -r what edit expect; do
  [ -z "$what" ] && continue
  content_with "$edit" || continue
  "$game" --headless --frames 1 --content "$c" --data-dir "$d" </dev/null >"$tmp/case$n/log" 2>&1
  rc=$?
  check "$what stops the start-up: $expect" "[ $rc -ne 0 ] && grep -qF -- '$expect' '$tmp/case$n/log'" || said "$tmp/case$n/log"
  check "$what writes no save file" "[ ! -e '$d/EarthLock.save' ]"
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
the preferences folder as a save file|w[4]["saveFile"] = "files"|world 5 ("Egypt"), field "saveFile"
another save's temporary file|w[4]["saveFile"] = "EarthLock.save.tmp.AAAAAA"|world 5 ("Egypt"), field "saveFile"
another save's kept copy|w[4]["saveFile"] = "EarthLock.save.damaged.1"|world 5 ("Egypt"), field "saveFile"
CASES

# Content nested a million deep stops the start-up naming the file, without
# a crash; so does a registry too large to read, saying why.
content_with 'w[0]["levelStyle"] = "DEEP"'
python3 - "$c/worlds.json" <<'PY'
import sys
p = sys.argv[1]
t = open(p).read()
open(p, "w").write(t.replace('"DEEP"', "[" * 1000000 + "]" * 1000000, 1))
PY
"$game" --headless --frames 1 --content "$c" --data-dir "$d" </dev/null >"$tmp/case$n/log" 2>&1
rc=$?
check "a registry nested a million deep exits 1 naming the file" \
  "[ $rc -eq 1 ] && grep -q 'worlds.json.*nest deeper' '$tmp/case$n/log'" || said "$tmp/case$n/log"
content_with '' && rm "$c/worlds.json" && truncate -s 80M "$c/worlds.json"
"$game" --headless --frames 1 --content "$c" --data-dir "$d" </dev/null >"$tmp/case$n/log" 2>&1
rc=$?
check "a registry too large to read says why" \
  "[ $rc -eq 1 ] && grep -q 'worlds.json: cannot read .*: .*' '$tmp/case$n/log'" || said "$tmp/case$n/log"

content_with '' && rm "$c/worlds.json"
"$game" --headless --frames 1 --content "$c" --data-dir "$d" </dev/null >"$tmp/case$n/log" 2>&1
rc=$?
check "no registry stops the start-up" "[ $rc -ne 0 ] && grep -q worlds.json '$tmp/case$n/log'" || said "$tmp/case$n/log"
exit $fail
