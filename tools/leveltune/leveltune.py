#!/usr/bin/env python3
"""leveltune: picks each level's hardness so that levelcheck's difficulty curve holds.

Every level gets a target share of random plans that win, falling geometrically
along world + level (world = place in content/worlds.json's menu order, level
0..8): target = top * r^(world + level), r such that the last level of the last
world gets `bottom`. A level is in tune when its measured share lies within half
a step of its target (between target * sqrt(r) and target / sqrt(r)), so two
neighbours in tune are always in the right order, whatever else they do.

The knob is levelStyle.hardness in content/worlds.json (nine numbers a world,
read by levelgen; see LevelPlanner.cpp). Starting from the values there, each
round measures every level not yet in its band at a new value: a step harder or
easier until the band is bracketed, then halfway between the nearest values on
either side of it (down to steps of 1/8). A round writes all levels with
levelgen into a scratch copy of the content, each level with its own value, and
plays them with levelcheck (--no-pilot, the same seed and plan count as the
table in docs/levels.md), so the shares it tunes are exactly the ones the table
shows. Results are cached in the scratch directory while levelcheck and the
options stay the same. At the end it writes
the chosen values into content/worlds.json and, unless --dry-run, reruns
levelgen on content/. Check the result with the full levelcheck (pilot included).

    tools/leveltune/leveltune.py --build build/release [--plans 300] [--seed 1] [--jobs 8]
"""
import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORLDS = os.path.join(ROOT, "content", "worlds.json")


def world_names():
    with open(WORLDS, encoding="utf-8") as f:
        return [w["name"] for w in json.load(f)]


def read_knobs():
    """{world: [(reroll, hardness)] * 9} as content/worlds.json has them."""
    with open(WORLDS, encoding="utf-8") as f:
        worlds = json.load(f)
    out = {}
    for w in worlds:
        style = w.get("levelStyle", {})
        out[w["name"]] = list(zip(style.get("reroll", [0] * 9), style.get("hardness", [0] * 9)))
    return out


def fmt(x):
    return ("%.3f" % x).rstrip("0").rstrip(".") if x != int(x) else str(int(x))


def write_knobs(knobs, path=WORLDS):
    """Rewrites only the reroll and hardness lines, so the file keeps its layout."""
    with open(WORLDS, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'\n   "(hardness|reroll)": \[[^\]]*\],?', "", text)
    text = re.sub(r',(\n  \})', r"\1", text)  # a trailing comma left where one of them was last
    names = world_names()
    parts = text.split('"levelStyle": {\n')
    assert len(parts) == len(names) + 1, "every world needs a levelStyle"
    out = parts[0]
    for name, rest in zip(names, parts[1:]):
        out += '"levelStyle": {\n   "reroll": [%s],\n   "hardness": [%s],\n' % (
            ", ".join(str(r) for r, _ in knobs[name]), ", ".join(fmt(h) for _, h in knobs[name])) + rest
    with open(path, "w", encoding="utf-8") as f:
        f.write(out)
    json.loads(out)  # still JSON


ROW = re.compile(r"^\| (\w+) \| (\d) \| [^|]*\| [^|]*\| [^|]*\| ([\d.]+)% \| ([\d.]+)% \|[^|]*\| (\w+) [\d.]+ s \| ([\d.]+) s \|")


class Measurer:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work or os.path.join(args.build, "leveltune"))
        os.makedirs(self.work, exist_ok=True)
        self.levelgen = os.path.join(args.build, "tools", "levelgen", "levelgen")
        self.levelcheck = os.path.join(args.build, "tools", "levelcheck", "levelcheck")
        # Results hold as long as the game, the generator and the options stay the same.
        self.key = "-".join("%d-%d" % (os.stat(p).st_size, int(os.stat(p).st_mtime)) for p in (self.levelcheck, self.levelgen))
        self.key += "-%d-%d" % (args.plans, args.seed)
        self.cache_file = os.path.join(self.work, "cache.json")
        self.cache = {}
        if os.path.exists(self.cache_file):
            with open(self.cache_file) as f:
                saved = json.load(f)
            if saved.get("key") == self.key:
                self.cache = saved["results"]

    def save(self):
        with open(self.cache_file, "w") as f:
            json.dump({"key": self.key, "results": self.cache}, f)

    def measure(self, wanted):
        """wanted: list of (world, level 1..9, (reroll, hardness)); fills the cache. The
        levels are independent, so one levelgen run writes a batch in which each
        level has its own hardness, and one levelcheck run plays the batch."""
        todo = [(w, l, h) for w, l, h in wanted if self.get(w, l, h) is None]
        while todo:
            batch, rest, seen = [], [], set()
            for w, l, h in todo:
                (rest if (w, l) in seen else batch).append((w, l, h))
                seen.add((w, l))
            todo = rest
            content = os.path.join(self.work, "content")
            if not os.path.exists(content):
                shutil.copytree(os.path.join(self.args.build, "content"), content)
            knobs = read_knobs()
            for w, l, k in batch:
                knobs[w][l - 1] = k
            with open(WORLDS, encoding="utf-8") as f:
                saved = f.read()
            try:
                write_knobs(knobs)
                subprocess.run([self.levelgen, content], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            finally:
                with open(WORLDS, "w", encoding="utf-8") as f:
                    f.write(saved)
            cmd = [self.levelcheck, "--content", content, "--no-pilot", "--plans", str(self.args.plans),
                   "--seed", str(self.args.seed), "--jobs", str(self.args.jobs)]
            for w, l, _ in batch:
                cmd += ["--only", "%s:%d" % (w, l)]
            out = subprocess.run(cmd, stdout=subprocess.PIPE, text=True).stdout
            asked = {(w, l): h for w, l, h in batch}
            for line in out.splitlines():
                row = ROW.match(line)
                if not row or (row.group(1), int(row.group(2))) not in asked:
                    continue
                w, l = row.group(1), int(row.group(2))
                self.cache[self.name(w, l, asked[(w, l)])] = {
                    "win": float(row.group(3)) / 100, "three": float(row.group(4)) / 100,
                    "unsteered": row.group(5), "trapped": float(row.group(6))}
            print("  measured %d level(s)" % len(batch), flush=True)
            self.save()

    @staticmethod
    def name(w, l, k):
        return "%s:%d:%d:%s" % (w, l, k[0], fmt(k[1]))

    def get(self, w, l, k):
        return self.cache.get(self.name(w, l, k))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--work", help="scratch directory (default BUILD/leveltune)")
    ap.add_argument("--plans", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--top", type=float, default=0.34, help="target share of the first level of the first world")
    ap.add_argument("--bottom", type=float, default=0.06, help="target share of the last level of the last world")
    ap.add_argument("--step", type=float, default=3, help="hardness step while the band is not yet bracketed")
    ap.add_argument("--rounds", type=int, default=10, help="rounds of measuring")
    ap.add_argument("--min", type=float, default=-6, help="least hardness tried")
    ap.add_argument("--max", type=float, default=15, help="most hardness tried")
    ap.add_argument("--rerolls", type=int, default=3, help="new throws of the dice tried for a level out of reach")
    ap.add_argument("--only", action="append", default=[], help="WORLD:LEVEL to tune (default all)")
    ap.add_argument("--dry-run", action="store_true", help="report only; content is left as it is")
    args = ap.parse_args()

    names = world_names()
    steps = len(names) - 1 + 8
    r = (args.bottom / args.top) ** (1.0 / steps)
    target = {(w, l): args.top * r ** (i + l - 1) for i, w in enumerate(names) for l in range(1, 10)}
    band = {k: (t * math.sqrt(r), t / math.sqrt(r)) for k, t in target.items()}
    m = Measurer(args)

    def ok(w, l, res):
        # No level is won unsteered but level 1 (which should be), none holds a
        # ball bouncing, and three stars on levels 7-9 stay under 10%.
        if res is None or res["trapped"] > 5:
            return False
        if (res["unsteered"] == "won") != (l == 1):
            return False
        return l < 7 or res["three"] < 0.1

    def err(w, l, res):
        lo, hi = band[(w, l)]
        if res["win"] >= hi:
            return math.log(res["win"] / hi)
        if res["win"] < lo:
            return math.log(max(res["win"], 1e-3) / lo)
        return 0.0

    levels = [(w, l) for w in names for l in range(1, 10) if not args.only or "%s:%d" % (w, l) in args.only]
    start = read_knobs()
    reroll = {(w, l): start[w][l - 1][0] for w, l in levels}

    def tried(w, l, r=None):
        out = []
        for key, res in m.cache.items():
            kw, kl, kr, kh = key.split(":")
            if kw == w and int(kl) == l and (r is None or int(kr) == r):
                out.append(((int(kr), float(kh)), res))
        return sorted(out)

    def signed(w, l, res):
        # > 0: too easy (or won unsteered, or too many three stars): make it harder.
        return err(w, l, res) if ok(w, l, res) else 1.0

    def best(w, l):
        k0 = start[w][l - 1]
        cands = [(abs(err(w, l, res)), k[0] != k0[0], abs(k[1] - k0[1]), k) for k, res in tried(w, l) if ok(w, l, res)]
        return min(cands)[3] if cands else None

    def next_try(w, l):
        if any(ok(w, l, res) and err(w, l, res) == 0 for _, res in tried(w, l)):
            return None
        r = reroll[(w, l)]
        pts = [(k[1], res) for k, res in tried(w, l, r)]
        if not pts:
            return (r, start[w][l - 1][1] if r == start[w][l - 1][0] else 0.0)
        easy = [h for h, res in pts if signed(w, l, res) > 0]
        hard = [h for h, res in pts if signed(w, l, res) < 0]
        if easy and hard:
            # The nearest pair that brackets the band (the response is noisy, not
            # always monotone), halved down to steps of 1/8.
            pairs = [(b - a, a, b) for a in easy for b in hard if b > a]
            if pairs:
                gap, a, b = min(pairs)
                mid = round((a + b) / 2 * 8) / 8
                if gap > 0.125 and mid not in (a, b) and m.get(w, l, (r, mid)) is None:
                    return (r, mid)
        elif easy and max(easy) + args.step <= args.max:
            return (r, max(easy) + args.step)
        elif hard and min(hard) - args.step >= args.min:
            return (r, min(hard) - args.step)
        # These dice do not reach the band: throw the level again.
        if r - start[w][l - 1][0] >= args.rerolls:
            return None
        reroll[(w, l)] = r + 1
        return (r + 1, 0.0)

    for rnd in range(args.rounds):
        wanted = []
        for w, l in levels:
            k = next_try(w, l)
            if k is not None and m.get(w, l, k) is None:
                wanted.append((w, l, k))
        if not wanted:
            break
        print("round %d: %d level(s) to measure" % (rnd + 1, len(wanted)), flush=True)
        m.measure(wanted)

    chosen = read_knobs()
    off = 0
    print("| World | Level | Target | Band | Reroll | Hardness | Random wins | Random 3 stars | Unsteered |")
    print("|---|---|---|---|---|---|---|---|---|")
    for w, l in levels:
        k = best(w, l)
        res = m.get(w, l, k) if k is not None else None
        if k is not None:
            chosen[w][l - 1] = k
        inb = res is not None and err(w, l, res) == 0
        off += not inb
        lo, hi = band[(w, l)]
        print("| %s | %d | %.1f%% | %.1f-%.1f%% | %s | %s | %s | %s | %s |%s" % (
            w, l, 100 * target[(w, l)], 100 * lo, 100 * hi, k[0] if k else "-", fmt(k[1]) if k else "-",
            "%.1f%%" % (100 * res["win"]) if res else "-", "%.1f%%" % (100 * res["three"]) if res else "-",
            res["unsteered"] if res else "-", "" if inb else " off target"))
    print("%d level(s) off their band" % off)
    if not args.dry_run:
        write_knobs(chosen)
        subprocess.run([m.levelgen, os.path.join(ROOT, "content")], check=True, stdout=subprocess.DEVNULL)
        print("wrote reroll and hardness into content/worlds.json and regenerated content/")
    return 0 if off == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
