#!/usr/bin/env python3
"""leveltune: picks each level's knobs so that levelcheck's difficulty curve holds.

The curve is a rule on order: within a world each level is won by fewer random
plans than the one before, each level by fewer than the same level of the world
before it (menu order), and every level keeps levelcheck's rules (level 1, and
only level 1, won unsteered; no ball held bouncing; on levels 7-9 at most a
third of the random wins with three stars and the pilot's line 25-29.5 long, on
levels 1-3 at most 24; the pilot wins with three stars). The order is asked of
the tuning seed only; levelcheck --seeds then judges it on others, where the
targets' steps (steeper within a world than between worlds) keep it.

The knobs are levelStyle.hardness and levelStyle.reroll in content/worlds.json
(nine numbers a world each, read by levelgen; see LevelPlanner.cpp). Targets
steer the search: a share falling geometrically along world + level (world =
place in the menu, level 0..8) from `top` to `bottom`, with a band of half a
step either side. Each round measures every level not yet in its band at a new
hardness: a step harder or easier until the band is bracketed, then where the
line through the nearest measurements on either side crosses it (to 1/8), and
throws the level's dice again when no hardness reaches it. A round writes all
levels with levelgen into a scratch copy of the content, each level with its
own knobs, and plays the batch with levelcheck (--no-pilot, the table's seed and
plan count; levelcheck plays each level from the same loaded state, so the
shares are exactly the table's). After each round it chooses one measured value
a level such that the order holds (see choose()); the pilot then plays the
chosen levels, and a value it cannot win drops out. Results are cached in the
scratch directory while levelcheck, levelgen and the options stay the same. At
the end it writes the chosen knobs into content/worlds.json and, unless
--dry-run, reruns levelgen on content/.

    tools/leveltune/leveltune.py --build build/release [--plans 600] [--seed 1] [--jobs 4]
"""
import argparse
import hashlib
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


ROW = re.compile(r"^\| (\w+) \| (\d) \| (\w+)[^|]*\| (\d+) \| ([\d.]+) \| ([\d.]+)% \| ([\d.]+)% \|[^|]*\| (\w+) [\d.]+ s \| ([\d.]+) s \|")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


class Measurer:
    """Shares by level and knobs, each stored with a digest of the level file it
    was played on: a result holds while levelcheck and the options stay the
    same, and a level whose file comes out as one already played (two knob
    values that write the same layout) is not played again. When levelgen
    changes, every stored result is checked against what it writes now."""

    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath(args.work or os.path.join(args.build, "leveltune"))
        os.makedirs(self.work, exist_ok=True)
        self.levelgen = os.path.join(args.build, "tools", "levelgen", "levelgen")
        self.levelcheck = os.path.join(args.build, "tools", "levelcheck", "levelcheck")
        self.content = os.path.join(self.work, "content")
        stamp = lambda p: "%d-%d" % (os.stat(p).st_size, int(os.stat(p).st_mtime))
        self.key = "%s-%d-%d" % (stamp(self.levelcheck), self.args.plans, self.args.seed)
        self.gen_key = stamp(self.levelgen)
        self.cache_file = os.path.join(self.work, "cache.json")
        self.cache = {}
        saved = {}
        if os.path.exists(self.cache_file):
            with open(self.cache_file) as f:
                saved = json.load(f)
            if saved.get("key") == "%s-%s-%d-%d" % (stamp(self.levelcheck), self.gen_key, args.plans, args.seed):
                # Stored before results kept their file: made by this levelgen.
                saved = {"key": self.key, "gen": self.gen_key, "results": saved["results"]}
            if saved.get("key") == self.key:
                self.cache = saved["results"]
        if self.cache and (saved.get("gen") != self.gen_key or any("file" not in v for v in self.cache.values())):
            self.revalidate(saved.get("gen") == self.gen_key)

    def save(self):
        with open(self.cache_file, "w") as f:
            json.dump({"key": self.key, "gen": self.gen_key, "results": self.cache}, f)

    def generate(self, batch):
        """Writes every level into the scratch content, those of the batch
        (world, level, knobs) with their own knobs; returns {(world, level):
        digest of its file} for the batch, None for a level levelgen faults."""
        if not os.path.exists(self.content):
            shutil.copytree(os.path.join(self.args.build, "content"), self.content)
        knobs = read_knobs()
        for w, l, k in batch:
            knobs[w][l - 1] = k
        with open(WORLDS, encoding="utf-8") as f:
            saved = f.read()
        try:
            write_knobs(knobs)
            gen = subprocess.run([self.levelgen, self.content], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        finally:
            with open(WORLDS, "w", encoding="utf-8") as f:
                f.write(saved)
        broken = {(m.group(1), int(m.group(2))) for m in re.finditer(r"levelgen: prefabs/(\w+)/Level_(\d)", gen.stdout)}
        if gen.returncode != 0 and not broken:
            sys.exit("leveltune: levelgen failed:\n" + gen.stdout[-2000:])
        return {(w, l): None if (w, l) in broken else
                digest(os.path.join(self.content, "prefabs", w, "Level_%d.json" % l)) for w, l, _ in batch}

    @staticmethod
    def batches(items):
        """Splits (world, level, knobs) items into batches with each level at most once."""
        todo = list(items)
        while todo:
            batch, rest, seen = [], [], set()
            for w, l, k in todo:
                (rest if (w, l) in seen else batch).append((w, l, k))
                seen.add((w, l))
            todo = rest
            yield batch

    def revalidate(self, same_levelgen):
        items = []
        for name in self.cache:
            w, l, r, h = name.split(":")
            items.append((w, int(l), (int(r), float(h))))
        dropped = 0
        for batch in self.batches(items):
            for (w, l), d in self.generate(batch).items():
                name = self.name(w, l, dict(((bw, bl), k) for bw, bl, k in batch)[(w, l)])
                if same_levelgen and "file" not in self.cache[name]:
                    self.cache[name]["file"] = d
                elif self.cache[name].get("file") != d:
                    del self.cache[name]
                    dropped += 1
        print("levelgen changed: %d of %d stored result(s) still hold" % (len(items) - dropped, len(items)), flush=True)
        self.save()

    def measure(self, wanted, pilot=False):
        """wanted: list of (world, level 1..9, (reroll, hardness)); fills the cache. The
        levels are independent, so one levelgen run writes a batch in which each
        level has its own knobs, and one levelcheck run plays the batch."""
        todo = [(w, l, k) for w, l, k in wanted
                if self.get(w, l, k) is None or (pilot and "pilot" not in self.get(w, l, k))]
        for batch in self.batches(todo):
            files = self.generate(batch)
            asked = {}
            for w, l, k in batch:
                name, d = self.name(w, l, k), files[(w, l)]
                if d is None:  # a level the generator's own check faults is not one to keep
                    self.cache[name] = {"win": 0.0, "three": 0.0, "unsteered": "broken", "trapped": 99.0, "file": None}
                    continue
                same = [v for v in self.cache.values() if v["file"] == d and (not pilot or "pilot" in v)]
                if same:
                    self.cache[name] = dict(same[0])
                    continue
                asked[(w, l)] = (k, d)
            if asked:
                cmd = [self.levelcheck, "--content", self.content, "--plans", str(self.args.plans), "--seed",
                       str(self.args.seed), "--jobs", str(self.args.jobs)] + ([] if pilot else ["--no-pilot"])
                for w, l in asked:
                    cmd += ["--only", "%s:%d" % (w, l)]
                out = subprocess.run(cmd, stdout=subprocess.PIPE, text=True).stdout
                with open(os.path.join(self.work, "last-levelcheck.md"), "w", encoding="utf-8") as f:
                    f.write(out)  # the rows as levelcheck printed them, to read or keep
                for line in out.splitlines():
                    row = ROW.match(line)
                    if not row or (row.group(1), int(row.group(2))) not in asked:
                        continue
                    w, l = row.group(1), int(row.group(2))
                    k, d = asked[(w, l)]
                    res = {"win": float(row.group(6)) / 100, "three": float(row.group(7)) / 100,
                           "unsteered": row.group(8), "trapped": float(row.group(9)), "file": d}
                    if pilot:
                        res["pilot"] = row.group(3) == "won" and int(row.group(4)) == 3
                        res["distance"] = float(row.group(5))
                    name = self.name(w, l, k)
                    if pilot and name in self.cache and abs(self.cache[name]["win"] - res["win"]) > 1e-9:
                        sys.exit("leveltune: %s gave %.1f%% with the pilot and %.1f%% without: levelcheck is not "
                                 "repeatable" % (name, 100 * res["win"], 100 * self.cache[name]["win"]))
                    self.cache[name] = res
            print("  measured %d level(s)%s, %d already known by their file" % (
                len(asked), " with the pilot" if pilot else "", len(batch) - len(asked)), flush=True)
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
    ap.add_argument("--top", type=float, default=0.36, help="target share of the first level of the first world")
    ap.add_argument("--bottom", type=float, default=0.04, help="target share of the last level of the last world")
    ap.add_argument("--world-factor", type=float, default=0.92,
                    help="target of a world's level over the same level of the world before it")
    ap.add_argument("--step", type=float, default=3, help="hardness step while the band is not yet bracketed")
    ap.add_argument("--rounds", type=int, default=10, help="rounds of measuring")
    ap.add_argument("--min", type=float, default=-6, help="least hardness tried")
    ap.add_argument("--max", type=float, default=15, help="most hardness tried")
    ap.add_argument("--rerolls", type=int, default=8, help="new throws of the dice tried for a level out of reach")
    ap.add_argument("--only", action="append", default=[], help="WORLD:LEVEL to tune (default all)")
    ap.add_argument("--dry-run", action="store_true", help="report only; content is left as it is")
    args = ap.parse_args()

    names = world_names()
    # A level's step within its world is steeper than a world's step, so the
    # order within a world holds on plans the tuning never saw.
    rw = args.world_factor
    r = (args.bottom / (args.top * rw ** (len(names) - 1))) ** (1.0 / 8)
    target = {(w, l): args.top * rw ** i * r ** (l - 1) for i, w in enumerate(names) for l in range(1, 10)}
    band = {k: (t * math.sqrt(r), t / math.sqrt(r)) for k, t in target.items()}
    m = Measurer(args)

    def ok(w, l, res):
        # No level is won unsteered but level 1 (which should be), none holds a
        # ball bouncing; on levels 7-9 at most a third of the random wins earn
        # three stars and the pilot's line is 25-29.5 long, on levels 1-3 it
        # is at most 24 (levelcheck's star rules).
        if res is None or res["trapped"] > 5 or res.get("pilot") is False:
            return False
        if (res["unsteered"] == "won") != (l == 1):
            return False
        if "distance" in res and (l >= 7 and not 25 <= res["distance"] <= 29.5 or l <= 3 and res["distance"] > 24):
            return False
        return l < 7 or 3 * res["three"] <= res["win"]

    def err(w, l, res):
        lo, hi = band[(w, l)]
        if res["win"] >= hi:
            return math.log(res["win"] / hi)
        if res["win"] < lo:
            return math.log(max(res["win"], 1e-3) / lo)
        return 0.0

    levels = [(w, l) for w in names for l in range(1, 10) if not args.only or "%s:%d" % (w, l) in args.only]
    start = read_knobs()
    # Each level goes on with the last throw of its dice that was measured.
    reroll = {(w, l): max([start[w][l - 1][0]] + [int(k.split(":")[2]) for k in m.cache if k.startswith("%s:%d:" % (w, l))])
              for w, l in levels}

    def tried(w, l, r=None):
        out = []
        for key, res in m.cache.items():
            kw, kl, kr, kh = key.split(":")
            if kw == w and int(kl) == l and (r is None or int(kr) == r):
                out.append(((int(kr), float(kh)), res))
        return sorted(out)

    def signed(w, l, res):
        # > 0: too easy (or won unsteered, or too many three stars): make it harder.
        if ok(w, l, res):
            return err(w, l, res)
        # A first level the ball no longer rolls into by itself wants fewer
        # obstacles; every other broken rule more.
        return -1.0 if l == 1 and res["unsteered"] != "won" else 1.0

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
        # Won unsteered or holding the ball at two values: that comes from where
        # the dice put the hole and what rings it, not from how many obstacles
        # there are; and two steps that give the same share have run out of
        # what the knob adds. Either way, throw the dice again.
        path = [h for h, res in pts if res["trapped"] > 5 or (l > 1 and res["unsteered"] == "won")]
        def flat(side):
            side = sorted(side, reverse=side is easy)
            return len(side) >= 2 and dict(pts)[side[0]]["win"] == dict(pts)[side[1]]["win"]
        if len(path) >= 2 and len(path) == len(pts) or (easy and not hard and flat(easy)) or (hard and not easy and flat(hard)):
            easy = hard = []
        if easy and hard:
            # The nearest pair that brackets the band (the response is noisy, not
            # always monotone), halved down to steps of 1/8.
            pairs = [(b - a, a, b) for a in easy for b in hard if b > a]
            if pairs:
                gap, a, b = min(pairs)
                # Where the line through the two errors (in log share) crosses
                # the band, kept off both ends; halfway where one end is a
                # broken rule rather than a share.
                ea, eb = (signed(w, l, dict(pts)[x]) for x in (a, b))
                mid = (a + b) / 2
                if ea < 1.0 and eb < 0:
                    mid = min(max(a + (b - a) * ea / (ea - eb), a + gap / 4), b - gap / 4)
                mid = round(mid * 8) / 8
                if gap > 0.125 and mid not in (a, b) and m.get(w, l, (r, mid)) is None:
                    return (r, mid)
        elif not easy and not hard:
            pass
        elif easy and max(easy) + args.step <= args.max:
            return (r, max(easy) + args.step)
        elif hard and min(hard) - args.step >= args.min:
            return (r, min(hard) - args.step)
        # These dice do not reach the band: throw the level again.
        if r - start[w][l - 1][0] >= args.rerolls:
            return None
        reroll[(w, l)] = r + 1
        return (r + 1, 0.0)

    def choose():
        """One measured value per level such that the curve holds: within a world
        each level won by fewer plans than the one before, and the worlds' mean
        shares falling in menu order. Levels are taken in
        menu order; each takes the value nearest its target that still leaves
        the rest a way through, where the rest take the highest value their
        neighbours allow (the highest leaves the most room after it, so that
        test is exact). Returns the choice and how many steps of it fail (0 when
        the curve holds); where it cannot hold, the choice breaks few."""
        order = [(w, l) for w in names for l in range(1, 10)]
        cands = {}
        for w, l in order:
            if (w, l) in levels:
                # Only values that keep the rules; where none do yet, any (the
                # broken rule then shows in the table).
                cs = [(k, res) for k, res in tried(w, l) if ok(w, l, res)] or tried(w, l)
            else:  # not tuned now: as it stands
                k = start[w][l - 1]
                cs = [(k, m.get(w, l, k))] if m.get(w, l, k) else []
            cands[(w, l)] = sorted(cs, key=lambda c: (abs(err(w, l, c[1])), c[0][0] != start[w][l - 1][0],
                                                      abs(c[0][1] - start[w][l - 1][1])))

        def bound(pick, w, l):
            # Within a world each level below the one before; across the
            # worlds the targets' world factor keeps the means apart, and
            # only the means are asked to fall (see broken below).
            b = 2.0
            if l > 1:
                b = min(b, pick[(w, l - 1)][1]["win"])
            return b - 1e-6

        def completes(pick, rest):
            pick = dict(pick)
            for w, l in rest:
                b = bound(pick, w, l)
                fit = [c for c in cands[(w, l)] if c[1]["win"] < b]
                if not fit:
                    return False
                pick[(w, l)] = max(fit, key=lambda c: c[1]["win"])
            return True

        pick, stuck = {}, False
        for n, (w, l) in enumerate(order):
            b = bound(pick, w, l)
            if not cands[(w, l)]:
                return None, len(order)
            for c in cands[(w, l)]:
                if c[1]["win"] < b and (stuck or completes({**pick, (w, l): c}, order[n + 1:])):
                    pick[(w, l)] = c
                    break
            else:
                # No way through from here: the highest value that fits, or
                # where none fits, the lowest (the least broken step).
                fit = [c for c in cands[(w, l)] if c[1]["win"] < b]
                pick[(w, l)] = max(fit, key=lambda c: c[1]["win"]) if fit else min(cands[(w, l)], key=lambda c: c[1]["win"])
                stuck = True
        broken = 0
        for w, l in order:
            broken += l > 1 and pick[(w, l)][1]["win"] >= pick[(w, l - 1)][1]["win"]
        means = [sum(pick[(w, l)][1]["win"] for l in range(1, 10)) / 9 for w in names]
        broken += sum(means[i] >= means[i - 1] for i in range(1, len(means)))
        return pick, broken

    pick = None
    for rnd in range(args.rounds):
        pick, broken = choose()
        if pick is not None and broken == 0:
            # The curve holds on paper: now the pilot has to win each chosen level.
            need = [(w, l, pick[(w, l)][0]) for w, l in levels if "pilot" not in pick[(w, l)][1]]
            if not need:
                break
            print("round %d: the pilot plays %d chosen level(s)" % (rnd + 1, len(need)), flush=True)
            m.measure(need, pilot=True)
            continue
        wanted = []
        for w, l in levels:
            k = next_try(w, l)
            if k is not None and m.get(w, l, k) is None:
                wanted.append((w, l, k))
        if not wanted:
            break
        print("round %d: %d level(s) to measure" % (rnd + 1, len(wanted)), flush=True)
        m.measure(wanted)
    pick, broken = choose()

    chosen = read_knobs()
    off = 0
    print("| World | Level | Target | Band | Reroll | Hardness | Random wins | Random 3 stars | Unsteered | Pilot |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for w, l in levels:
        k = pick[(w, l)][0] if pick else best(w, l)
        res = m.get(w, l, k) if k is not None else None
        if k is not None:
            chosen[w][l - 1] = k
        inb = res is not None and err(w, l, res) == 0
        off += not inb
        lo, hi = band[(w, l)]
        pilot = {True: "wins", False: "loses", None: "-"}[res.get("pilot") if res else None]
        print("| %s | %d | %.1f%% | %.1f-%.1f%% | %s | %s | %s | %s | %s | %s |%s" % (
            w, l, 100 * target[(w, l)], 100 * lo, 100 * hi, k[0] if k else "-", fmt(k[1]) if k else "-",
            "%.1f%%" % (100 * res["win"]) if res else "-", "%.1f%%" % (100 * res["three"]) if res else "-",
            res["unsteered"] if res else "-", pilot, "" if inb else " off target"))
    print("%d level(s) off their band; %s" % (off, "the curve holds" if pick and not broken else
                                               "the curve does not hold yet: %d step(s) fail" % broken))
    if not args.dry_run:
        write_knobs(chosen)
        subprocess.run([m.levelgen, os.path.join(ROOT, "content")], check=True, stdout=subprocess.DEVNULL)
        print("wrote reroll and hardness into content/worlds.json and regenerated content/")
    return 0 if pick and not broken else 1


if __name__ == "__main__":
    sys.exit(main())
