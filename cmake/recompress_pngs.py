#!/usr/bin/env python3
"""Recompresses every PNG of the built content folder losslessly (optipng),
so the game, its package and the web build's packed content carry smaller
files with the same pixels. Each result is kept under CACHE by the hash of
its input, so a rebuild only copies what it has seen before.

    recompress_pngs.py CONTENT_DIR CACHE_DIR [JOBS]
"""
import concurrent.futures, hashlib, os, shutil, subprocess, sys


def one(path, cache):
    with open(path, "rb") as f:
        data = f.read()
    key = os.path.join(cache, hashlib.sha256(data).hexdigest() + ".png")
    if not os.path.exists(key):
        tmp = key + ".%d.tmp" % os.getpid()
        with open(tmp, "wb") as f:
            f.write(data)
        # -strip all: only the pixels matter to the game's loader.
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", tmp], check=True)
        # Never larger than the input: optipng keeps the input when it cannot win.
        os.replace(tmp, key)
    if os.path.getsize(key) < len(data):
        shutil.copyfile(key, path)
    return len(data), min(len(data), os.path.getsize(key))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    content, cache = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    os.makedirs(cache, exist_ok=True)
    pngs = [os.path.join(r, f) for r, _, fs in os.walk(content) for f in fs if f.endswith(".png")]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        sizes = list(pool.map(lambda p: one(p, cache), pngs))
    before, after = sum(s[0] for s in sizes), sum(s[1] for s in sizes)
    print("content: %d PNGs, %.2f MB -> %.2f MB (lossless)" % (len(pngs), before / 1048576, after / 1048576))


if __name__ == "__main__":
    main()
