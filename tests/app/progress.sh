#!/usr/bin/env bash
# Moving progress between devices with --export and --import: a won level,
# coins, bought worlds and skins go over whole; a damaged, foreign or
# incomplete file changes nothing and says why; and an import killed at any
# write leaves, after the next launch, either the old progress or the new.
set -u
game="$1"
savetool="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
run() { "$game" --headless --data-dir "$@" >>"$tmp/log" 2>&1; }

# Device A: a won level (the first, which a run left to itself wins), then
# worlds and skins as a purchase would leave them.
printf 'wait 1s\ntap Got it\ntap Play\nuntil active "Level Passed" 60s\nwait 1s\nquit\n' >"$tmp/win.script"
run "$tmp/a" --script "$tmp/win.script" --frames 6000
"$savetool" write biomes "$tmp/a/BiomeLock.save" Earth Desert >/dev/null
"$savetool" write skins "$tmp/a/UnlockedSkins.save" 0 3 5 >/dev/null
run "$tmp/a" --export "$tmp/a.progress"
check "export writes the progress file" "[ \$? -eq 0 ] && grep -q '\"Globetrot progress\"' $tmp/a.progress"

# Device B: a fresh game, then the import.
run "$tmp/b" --frames 3
cp -r "$tmp/b" "$tmp/b0"
run "$tmp/b0" --export "$tmp/b0.progress"
run "$tmp/b" --import "$tmp/a.progress"
check "import succeeds" "[ \$? -eq 0 ]"
for f in BiomeLock.save EarthLock.save RacingLock.save UnlockedSkins.save; do
  check "import brings $f over byte for byte" "cmp -s $tmp/a/$f $tmp/b/$f"
done
run "$tmp/b" --frames 3 --dump "$tmp/b.json"
check "after the import B has A's coins, open level and skins" \
  "python3 - $tmp/b.json <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
s = d['saves']
ok = (d['prefs']['PlayerCoins']['value'] > 0 and s['EarthLock.save']['entries'][1] is True and
      s['UnlockedSkins.save']['entries'] == [0, 3, 5] and s['BiomeLock.save']['entries'] == ['Earth', 'Desert'])
sys.exit(0 if ok else 1)
PY"
run "$tmp/b" --export "$tmp/b.progress"
check "exporting B again gives A's file" "cmp -s $tmp/a.progress $tmp/b.progress"

# Bad files: each is refused with its reason, and B0 stays exactly as it was.
python3 - "$tmp" <<'PY'
import json, sys
t = sys.argv[1]
good = open(t + "/a.progress").read()
d = json.loads(good)
def put(name, text): open("%s/bad_%s" % (t, name), "w").write(text)
put("damaged", good.replace('"PlayerCoins",\n   "int",\n   ', '"PlayerCoins",\n   "int",\n   9', 1))
put("foreign", json.dumps({"hello": "world"}))
put("notjson", "\x00\x01 not a progress file")
put("cut", good[: len(good) // 2])
v = dict(d); v["version"] = 99; put("version", json.dumps(v))
PY
while read -r name reason; do
  out=$("$game" --headless --data-dir "$tmp/b0" --import "$tmp/bad_$name" 2>&1 >/dev/null)
  code=$?
  run "$tmp/b0" --export "$tmp/b0.after"
  check "a $name file is refused ($reason)" "[ $code -eq 1 ] && echo \"\$out\" | grep -q '$reason' && cmp -s $tmp/b0.progress $tmp/b0.after"
done <<'CASES'
damaged checksum does not match
foreign not a Globetrot progress file
notjson not a Globetrot progress file
cut not a Globetrot progress file
version another version
CASES

# Killed at each write of the import in turn: after a launch, the progress
# is the old or the new, never a mix.
n=1 mixed=0 tried=0
while [ $n -lt 100 ]; do
  rm -rf "$tmp/k" && cp -r "$tmp/b0" "$tmp/k"
  GLOBETROT_CRASH_AT=$n "$game" --headless --data-dir "$tmp/k" --import "$tmp/a.progress" >>"$tmp/log" 2>&1
  code=$?
  run "$tmp/k" --frames 3
  run "$tmp/k" --export "$tmp/k.progress"
  if ! cmp -s "$tmp/k.progress" "$tmp/a.progress" && ! cmp -s "$tmp/k.progress" "$tmp/b0.progress"; then
    echo "  killed at write $n: neither the old nor the new progress"; mixed=1
  fi
  tried=$n
  [ $code -eq 0 ] && break  # the import got past its last write
  n=$((n + 1))
done 2>>"$tmp/log"  # the shell's word on each killed process
check "an import killed at any of its $tried writes leaves the old or the new progress" "[ $mixed -eq 0 ] && [ $tried -gt 1 ]"
exit $fail
