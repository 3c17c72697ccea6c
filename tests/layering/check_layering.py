#!/usr/bin/env python3
"""The engine's layering, checked from the sources and cmake/modules.cmake:

- every engine module is declared after the modules it links;
- src/platform includes no game code;
- an engine module includes another module's header only if it links it,
  links no engine module it does not include, and links a module PUBLIC
  exactly when one of its own headers includes that module;
- the game's leaf (src/common) includes only the engine and itself;
- game folders include only themselves and the folders before them in
  GAME_ORDER, and every game folder is in it;
- game code includes only the engine's public headers: of src/platform/app
  only APP_PUBLIC, and none of ENGINE_INTERNAL (main.cpp, which builds the
  app, excepted).

Prints every fault and exits 1 if there is one. Usage: check_layering.py [REPO]
"""
import os
import re
import sys

GAME = {"common", "game", "gameplay", "persistence", "ui", "skins", "audio", "ads"}
# Game folders, lowest first: a folder may include itself and those before it.
# The run controller (game) is on top: the folders below reach the run
# through common/GameRun.h, and say things on screen through common/Feedback.h.
GAME_ORDER = ["common", "persistence", "audio", "gameplay", "ads", "ui", "skins", "game"]
# What the app module offers the game: the hooks it plugs in, the lookups it
# may make, and the frame loop the pilot runs ahead on copies of.
APP_PUBLIC = {"GameHooks.h", "Lookups.h", "FrameLoop.h", "HostPage.h"}
# Headers of other modules that only the engine itself drives.
ENGINE_INTERNAL = {"platform/ui/UiSystem.h", "platform/core/FrameStep.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def modules(repo):
    """(name, folder, public deps, private deps) in declared order."""
    out = []
    text = open(os.path.join(repo, "cmake", "modules.cmake")).read()
    for m in re.finditer(r"^gt_module\((\S+)[ \t]+([^)\s]+)((?:[ \t]+[^)\s]+)*)[ \t]*\)", text, re.M):
        name, folder, rest = m.group(1), m.group(2), m.group(3).split()
        public, private, into = [], [], None
        for word in rest:
            if word in ("PUBLIC", "PRIVATE"):
                into = public if word == "PUBLIC" else private
            elif into is None:
                public.append(word)  # no keyword: public, as CMake takes it
            else:
                into.append(word)
        out.append((name, folder, public, private))
    return out


def includes(folder):
    """{file: [included paths]} for the sources under folder."""
    found = {}
    for root, _, files in os.walk(folder):
        for f in files:
            if f.endswith((".h", ".hpp", ".cpp")):
                p = os.path.join(root, f)
                found[p] = INCLUDE.findall(open(p, encoding="utf-8", errors="replace").read())
    return found


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    faults = []
    mods = modules(repo)
    declared = set()
    by_folder = {}
    for name, folder, public, private in mods:
        for dep in public + private:
            if dep.startswith("gt_") and dep not in declared:
                faults.append(f"cmake/modules.cmake: {name} links {dep}, declared after it")
        declared.add(name)
        by_folder[folder.split("/")[-1]] = (name, public, private)

    for short, (name, public, private) in by_folder.items():
        linked = {d[3:] for d in public + private if d.startswith("gt_")}
        linked_public = {d[3:] for d in public if d.startswith("gt_")}
        in_headers, in_sources = set(), set()
        for path, incs in includes(os.path.join(repo, "src", "platform", short)).items():
            rel = os.path.relpath(path, repo)
            for inc in incs:
                top = inc.split("/")[0]
                if top in GAME and "/" in inc:
                    faults.append(f"{rel}: the engine includes game code ({inc})")
                    continue
                parts = inc.split("/")
                if parts[0] != "platform" or len(parts) < 3 or parts[1] == short:
                    continue
                (in_headers if path.endswith((".h", ".hpp")) else in_sources).add(parts[1])
                if parts[1] not in linked:
                    faults.append(f"{rel}: includes {inc}, but {name} does not link gt_{parts[1]}")
        for dep in sorted(linked - in_headers - in_sources):
            faults.append(f"cmake/modules.cmake: {name} links gt_{dep} but includes none of its headers")
        for dep in sorted(in_headers & linked - linked_public):
            faults.append(f"cmake/modules.cmake: {name} links gt_{dep} PRIVATE, but its headers include it")
        for dep in sorted(linked_public - in_headers):
            if dep in in_sources:
                faults.append(f"cmake/modules.cmake: {name} links gt_{dep} PUBLIC, but only its sources use it")

    for path, incs in includes(os.path.join(repo, "src", "common")).items():
        for inc in incs:
            top = inc.split("/")[0]
            if top in GAME and top != "common":
                faults.append(f"{os.path.relpath(path, repo)}: the shared leaf includes game code ({inc})")

    rank = {name: i for i, name in enumerate(GAME_ORDER)}
    for folder in GAME_ORDER:
        for path, incs in includes(os.path.join(repo, "src", folder)).items():
            rel = os.path.relpath(path, repo).replace(os.sep, "/")
            for inc in incs:
                parts = inc.split("/")
                top = parts[0]
                if top in rank and len(parts) > 1 and rank[top] > rank[folder]:
                    faults.append(f"{rel}: {folder} includes {inc}, but {top} comes after it in GAME_ORDER")
                elif top in GAME and top not in rank and len(parts) > 1:
                    faults.append(f"{rel}: includes {inc}, a game folder missing from GAME_ORDER")
                if top == "platform" and len(parts) > 2:
                    if (parts[1] == "app" and parts[-1] not in APP_PUBLIC) or inc in ENGINE_INTERNAL:
                        faults.append(f"{rel}: game code includes the engine-internal {inc}")
    for d in sorted(os.listdir(os.path.join(repo, "src"))):
        if os.path.isdir(os.path.join(repo, "src", d)) and d != "platform" and d not in rank:
            faults.append(f"src/{d}: a game folder missing from GAME_ORDER")

    for f in faults:
        print("layering:", f)
    if not faults:
        print(f"layering: ok ({len(mods)} engine modules, {len(GAME_ORDER)} game folders)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
