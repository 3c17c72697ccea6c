#!/usr/bin/env bash
# Less motion changes how the game looks, never how it plays: the same seed
# and the same pilot give the same dump (levels won, coins, the ball, the
# saves, the log) with the platform asking for less motion as without.
set -u
game="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for run in full reduced; do
  flag=""
  [ "$run" = reduced ] && flag="--reduce-motion"
  if ! "$game" --headless --ads finished --seed 3 --data-dir "$tmp/$run" --autoplay --frames 2400 $flag \
      --dump "$tmp/$run.json" >"$tmp/$run.log" 2>&1; then
    echo "FAIL: the $run run stopped:"; cat "$tmp/$run.log"; exit 1
  fi
done
python3 - "$tmp/full.json" "$tmp/reduced.json" <<'PY'
import json, sys
full, reduced = (json.load(open(p)) for p in sys.argv[1:3])
wins = (full["prefs"].get("Win Count") or {}).get("value") or 0
print(f"full motion: {wins} levels won, {full['ball']}")
if wins < 2:
    print("FAIL: the pilot won fewer than two levels, too little to compare"); sys.exit(1)
differ = [k for k in sorted(set(full) | set(reduced)) if full.get(k) != reduced.get(k)]
if differ:
    print("FAIL: the dumps differ in " + ", ".join(differ)); sys.exit(1)
print("ok: the same dump with less motion")
PY
