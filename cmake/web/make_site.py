#!/usr/bin/env python3
"""Lays out the deployable site, build/web/site: only what is served. The
build has already put the game (globetrot.js, .wasm, .data) there; this adds
the page, the manifest and its icons and screenshots, the licences, the
service worker (with this build's version and file list), and a gzip copy of
every file worth compressing, which serve.py (or any server set up for it)
sends to browsers that accept it. It prints what a first visit transfers.

    make_site.py --site DIR --icons DIR --screens DIR --root REPO
"""
import argparse, gzip, hashlib, json, os, shutil, sys

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = ["globetrot.js", "globetrot.wasm", "globetrot.data"]
PAGE = ["index.html", "manifest.webmanifest"]
# Served compressed: text and the wasm and packed content. PNGs are
# compressed already.
COMPRESS = (".html", ".js", ".wasm", ".data", ".webmanifest", ".txt", ".json")
AIM_MB = 4.0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--site", required=True)
    p.add_argument("--icons", required=True, help="the desktop build's rendered icons (dist/icons)")
    p.add_argument("--screens", required=True, help="screenshots for the manifest")
    p.add_argument("--root", required=True, help="the repository (LICENSE, dist/)")
    a = p.parse_args()
    site = a.site
    for f in GAME:
        if not os.path.isfile(os.path.join(site, f)):
            sys.exit("make_site: %s is missing from %s: build the globetrot target first" % (f, site))
    # Nothing stale: only what this run puts there (and the game) stays.
    keep = set(GAME)
    for f in os.listdir(site):
        if f not in keep:
            path = os.path.join(site, f)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)

    for f in PAGE:
        shutil.copyfile(os.path.join(HERE, f), os.path.join(site, f))
    icons = {"icon-192.png": "192x192", "icon-512.png": "512x512"}
    for name, size in icons.items():
        shutil.copyfile(os.path.join(a.icons, size, "apps", "globetrot.png"), os.path.join(site, name))
    # The icon's ball lies well inside the middle 80 % circle a launcher's mask
    # keeps, and the sky fills every corner, so the same picture serves as the
    # maskable icon.
    shutil.copyfile(os.path.join(site, "icon-512.png"), os.path.join(site, "icon-maskable-512.png"))
    os.makedirs(os.path.join(site, "screenshots"))
    for s in ("main_menu", "hud", "level_passed"):
        shutil.copyfile(os.path.join(a.screens, s + ".png"), os.path.join(site, "screenshots", s + ".png"))
    shutil.copyfile(os.path.join(a.root, "LICENSE"), os.path.join(site, "LICENSE.txt"))
    shutil.copyfile(os.path.join(a.root, "dist", "THIRD-PARTY-NOTICES"), os.path.join(site, "THIRD-PARTY-NOTICES.txt"))

    # What the service worker keeps for playing offline: the page and all it
    # loads. The screenshots and the licences are for installing and reading,
    # fetched from the network when asked for.
    cached = ["./"] + PAGE + GAME + ["icon-192.png", "icon-512.png", "icon-maskable-512.png"]
    digest = hashlib.sha256()
    for f in cached[1:]:
        with open(os.path.join(site, f), "rb") as fh:
            digest.update(f.encode() + b"\0" + hashlib.sha256(fh.read()).digest())
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as fh:
        sw = fh.read()
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(cached))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as fh:
        fh.write(sw)

    for root, _, files in os.walk(site):
        for f in files:
            if f.endswith(COMPRESS):
                src = os.path.join(root, f)
                with open(src, "rb") as fh, open(src + ".gz", "wb") as out:
                    # mtime 0: the same bytes for the same file, build after build.
                    with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as gz:
                        gz.write(fh.read())

    # A first visit: the page, the worker, and everything they load, each as
    # it goes over the wire.
    loaded = PAGE + GAME + ["sw.js", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]
    sizes = {}
    for f in loaded:
        path = os.path.join(site, f)
        sizes[f] = os.path.getsize(path + ".gz" if os.path.exists(path + ".gz") else path)
    total = sum(sizes.values())
    print("web: the site is build/web/site; a first visit transfers %.2f MB (gzip), aim %.1f MB: %s" % (
        total / 1048576, AIM_MB, ", ".join("%s %.2f" % (f, n / 1048576) for f, n in sizes.items() if n > 50000)))
    with open(os.path.join(site, "..", "transfer.json"), "w") as fh:
        json.dump({"bytes": total, "files": sizes, "aimBytes": int(AIM_MB * 1048576)}, fh, indent=1)


if __name__ == "__main__":
    main()
