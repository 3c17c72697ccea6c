#!/usr/bin/env python3
"""Writes the game's screens (content/scenes/ui.json) and their clips
(content/animations/ui/*.json). Deterministic: the same script always writes
the same bytes, and the output is committed, so hand edits to the JSON are
possible but get lost on the next run.

    python3 tools/uilayout/uilayout.py [CONTENT_DIR]

Layout is in units of the 1080 x 1920 portrait canvas; colours and sizes
live in the constants below so every screen shares them.
"""
import json
import os
import sys

# ---- look -----------------------------------------------------------------
# White labels sit on the button colours, so each is dark enough for at least
# 3:1 against white (the least for text this large; tests/ui/ContrastTest.cpp).
INK = "#3D3A5C"          # text on light panels
WHITE = "#FFFFFF"
GREEN = "#279343"        # go on: Play, Next, Buy
BLUE = "#2A86DE"         # navigation: Levels, Replay, Back
ORANGE = "#D06A00"       # shop, prices, home
PURPLE = "#9B59E6"       # a video to watch for a reward
RED = "#E0404D"          # closing, failing
GOLD = "#FFC93C"         # highlights
DIM = "#141A33A0"        # behind result panels
PILL = "#FFFFFFE8"       # light pills over the sky
# The smallest touch target: 44 points on a 390-point-wide phone, where a
# canvas unit is 390 / 1080 of a point (tests/ui/TouchTargetsTest.cpp checks it).
TOUCH = 124

UI = "textures/ui/"
# The worlds in menu order and their prices, from the registry the game reads.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "worlds.json")) as _f:
    WORLDS = json.load(_f)
BIOMES = [w["name"] for w in WORLDS]
PRICES = {w["name"]: w["price"] for w in WORLDS[1:]}

# ---- texts ----------------------------------------------------------------
# Every text the game shows lives in content/strings/<code>.json, one file a
# language, key to text; en.json is the source every translation follows
# (docs/screens.md, "Texts and languages"). A label whose text is an English
# entry carries its key, so the game shows the player's language.
#
# A new key can still be added to the table below, as (English, German): the
# next run puts it into en.json and de.json (a key already in the files keeps
# the files' texts), and the string check then asks for the other languages.
STRINGS = {
    "title": ("Globetrot", "Globetrot"),
    "menu.play": ("Play", "Spielen"),
    "menu.levels": ("Levels", "Level"),
    "menu.shop": ("Shop", "Shop"),
    "menu.shield": ("Shield", "Schild"),
    "menu.quit": ("Quit", "Beenden"),
    "menu.shield_ready": ("Shield ready", "Schild bereit"),
    "world.choose": ("Choose a World", "Wähle eine Welt"),
    "level.choose": ("Choose a Level", "Wähle ein Level"),
    "level.n": ("Level {0}", "Level {0}"),
    "unit.metres": ("{0} m", "{0} m"),
    "level.locked": ("Win {0} first", "Erst {0} gewinnen"),
    "passed.title": ("Level Complete!", "Geschafft!"),
    "passed.double": ("Double Coins", "Doppelte Münzen"),
    "passed.best": ("New best!", "Neuer Rekord!"),
    "records.distance": ("Best: {0} m", "Bestwert: {0} m"),
    "records.coins": ("Most coins: {0}", "Meiste Münzen: {0}"),
    "records.metres": ("{0} m", "{0} m"),
    "ghost.ahead": ("Ahead {0} m", "Vorn {0} m"),
    "ghost.behind": ("Behind {0} m", "Zurück {0} m"),
    "settings.ghost": ("Ghost", "Geist"),
    "result.menu": ("Menu", "Menü"),
    "result.replay": ("Replay", "Nochmal"),
    "result.next": ("Next", "Weiter"),
    "failed.title": ("Level Failed", "Verloren"),
    "failed.caption": ("You rolled", "Du bist gerollt"),
    "failed.revive": ("Revive", "Wiederbeleben"),
    "gift.title": ("Free Skin!", "Gratis-Kugel!"),
    "gift.message": ("A new ball for you!", "Eine neue Kugel für dich!"),
    "gift.close": ("Great!", "Super!"),
    "gift.wear": ("Wear it", "Anziehen"),
    "tutorial.hint": ("Drag to steer", "Ziehen zum Lenken"),
    "tutorial.close": ("Got it", "Verstanden"),
    "shop.selected": ("Selected", "Gewählt"),
    "shop.select": ("Select", "Wählen"),
    "shop.buy": ("Buy", "Kaufen"),
    "pause.title": ("Paused", "Pause"),
    "pause.resume": ("Resume", "Weiter"),
    "pause.restart": ("Restart", "Neustart"),
    "hud.retry": ("Retry", "Nochmal"),
    "hint.rotate": ("Turn your phone upright", "Dreh dein Handy hochkant"),
    "settings.title": ("Settings", "Einstellungen"),
    "settings.music": ("Music", "Musik"),
    "settings.effects": ("Effects", "Effekte"),
    "settings.vibration": ("Vibration", "Vibration"),
    "settings.on": ("On", "An"),
    "settings.off": ("Off", "Aus"),
    "settings.done": ("Done", "Fertig"),
    "settings.credits": ("Credits", "Mitwirkende"),
    "settings.export": ("Export\nprogress", "Fortschritt\nexportieren"),
    "settings.import": ("Import\nprogress", "Fortschritt\nimportieren"),
    "progress.exported": ("Progress exported", "Fortschritt exportiert"),
    "progress.saved": ("Progress saved: {0}", "Fortschritt gespeichert: {0}"),
    "progress.notexported": ("The progress could not be exported", "Export nicht möglich"),
    "progress.nofile": ("No progress file: {0}", "Keine Fortschrittsdatei: {0}"),
    "progress.imported": ("Progress imported", "Fortschritt importiert"),
    "progress.restart": ("Imported: start the game again", "Importiert: Spiel neu starten"),
    "progress.damaged": ("The file is damaged: nothing changed", "Datei beschädigt: nichts geändert"),
    "progress.version": ("A newer game's file: nothing changed", "Datei einer neueren Version: nichts geändert"),
    "progress.foreign": ("Not a progress file: nothing changed", "Keine Fortschrittsdatei: nichts geändert"),
    "progress.notstored": ("The progress could not be stored", "Fortschritt nicht gespeichert"),
    "credits.mit": ("MIT License", "MIT-Lizenz"),
    "credits.ofl": ("SIL Open Font License 1.1", "SIL Open Font License 1.1"),
    "credits.zlib": ("zlib License", "zlib-Lizenz"),
    "credits.public": ("Public domain", "Gemeinfrei"),
    "credits.stb": ("Public domain or MIT License", "Gemeinfrei oder MIT-Lizenz"),
    "credits.lgpl": ("GNU LGPL 2 or later", "GNU LGPL 2 oder neuer"),
    "credits.llvm": ("Apache License 2.0 with LLVM Exceptions", "Apache-Lizenz 2.0 mit LLVM-Ausnahmen"),
    "credits.full": ("Licence texts come with the game:\nTHIRD-PARTY-NOTICES",
                     "Lizenztexte liegen dem Spiel bei:\nTHIRD-PARTY-NOTICES"),
    "feedback.coins": ("Not enough coins", "Nicht genug Münzen"),
    "feedback.skipped": ("Video skipped: no reward", "Video übersprungen: keine Belohnung"),
    "feedback.failed": ("No video right now: no reward", "Gerade kein Video: keine Belohnung"),
    "feedback.notSaved": ("Storage full: progress not saved", "Speicher voll: Fortschritt nicht gespeichert"),
    "ad.test": ("Test advertisement", "Testwerbung"),
    "ad.skip": ("Skip", "Überspringen"),
    "ad.close": ("Close Ad", "Werbung schließen"),
    "ad.banner": ("Advertisement (test)", "Werbung (Test)"),
    "biome.Earth": ("Earth", "Erde"),
    "biome.Desert": ("Desert", "Wüste"),
    "biome.Fossil": ("Fossil", "Fossil"),
    "biome.Candy": ("Candy", "Bonbon"),
    "biome.Egypt": ("Egypt", "Ägypten"),
    "biome.Racing": ("Racing", "Rennen"),
}
STRINGS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "strings")


def read_texts():
    """{language: {key: text}} from the files, with the table's new keys added, English first."""
    texts = {}
    for name in sorted(os.listdir(STRINGS_DIR)):
        if name.endswith(".json"):
            with open(os.path.join(STRINGS_DIR, name), encoding="utf-8") as f:
                texts[name[:-5]] = json.load(f)
    texts.setdefault("en", {})
    texts.setdefault("de", {})
    for k, (en, de) in STRINGS.items():
        if k not in texts["en"]:
            texts["en"][k] = en
            texts["de"].setdefault(k, de)
    return dict(sorted(texts.items(), key=lambda kv: (kv[0] != "en", kv[0])))


TEXTS = read_texts()
LANGUAGES = list(TEXTS)


# What the game is made with, as the Credits screen lists it: a name (the
# same in every language) and the key of its licence line.
CREDITS = [
    ("Globetrot", "credits.mit"),
    ("Comfortaa (Johan Aakerlund)", "credits.ofl"),
    ("Bullet Physics", "credits.zlib"),
    ("SQLite", "credits.public"),
    ("SDL 2", "credits.zlib"),
    ("OpenAL Soft", "credits.lgpl"),
    ("JSON for Modern C++", "credits.mit"),
    ("OpenGL Mathematics", "credits.mit"),
    ("TinyGLTF", "credits.mit"),
    ("stb", "credits.stb"),
    ("Emscripten, musl libc", "credits.mit"),
    ("libc++, compiler-rt", "credits.llvm"),
]
KEY_OF = {}
for _k, _v in sorted(TEXTS["en"].items()):
    KEY_OF.setdefault(_v, _k)


def translations(text):
    """The text in every language that has it (just the text when it is no English entry)."""
    k = KEY_OF.get(text)
    return [TEXTS[lang][k] for lang in LANGUAGES if k in TEXTS[lang]] if k else [text]


# ---- the font ---------------------------------------------------------------
# Widths come from the UI font itself (the file tools/fonts copies into the
# build): its character map and advance widths, read here with no library.
# The game's font size is the height from the font's ascent to its descent.
FONT_PATHS = ["/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"]


def read_font_advances():
    import struct
    for p in FONT_PATHS:
        if os.path.exists(p):
            break
    else:
        sys.stderr.write("uilayout: Comfortaa-Bold.ttf not found (install fonts-comfortaa): 0.6 em a character\n")
        return None
    with open(p, "rb") as f:
        data = f.read()
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode("latin-1")] = off
    hhea = tables["hhea"]
    ascent, descent = struct.unpack(">hh", data[hhea + 4:hhea + 8])
    n_metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
    hmtx = tables["hmtx"]
    advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(n_metrics)]
    cmap = tables["cmap"]
    glyph_of = {}
    for i in range(struct.unpack(">H", data[cmap + 2:cmap + 4])[0]):
        platform, encoding, off = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        sub = cmap + off
        fmt = struct.unpack(">H", data[sub:sub + 2])[0]
        if platform == 3 and encoding == 1 and fmt == 4:
            segs = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
            ends = struct.unpack(">%dH" % segs, data[sub + 14:sub + 14 + 2 * segs])
            at = sub + 16 + 2 * segs
            starts = struct.unpack(">%dH" % segs, data[at:at + 2 * segs])
            deltas = struct.unpack(">%dh" % segs, data[at + 2 * segs:at + 4 * segs])
            ro_at = at + 4 * segs
            offsets = struct.unpack(">%dH" % segs, data[ro_at:ro_at + 2 * segs])
            for s_, (a, b, d, ro) in enumerate(zip(starts, ends, deltas, offsets)):
                for c in range(a, min(b, 0xFFFE) + 1):
                    if ro == 0:
                        g = (c + d) & 0xFFFF
                    else:
                        ga = ro_at + 2 * s_ + ro + 2 * (c - a)
                        g = struct.unpack(">H", data[ga:ga + 2])[0]
                        g = (g + d) & 0xFFFF if g else 0
                    if g:
                        glyph_of[c] = g
    em = float(ascent - descent)
    return {c: advances[min(g, n_metrics - 1)] / em for c, g in glyph_of.items()}


ADVANCES = read_font_advances()


# ---- building blocks ------------------------------------------------------


def rt(amin=(0.5, 0.5), amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    amax = amin if amax is None else amax
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=0, pos=(0, 0)):
    return rt((0, 0), (1, 1), pos, (-2 * inset, -2 * inset))


def image(sprite=None, color=WHITE, fit=False, raycast=False):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = UI + sprite + ".png" if "/" not in sprite else "textures/" + sprite
    if fit:
        c["preserveAspect"] = True
    return c


# The Image's own "type" field shares its name with the component key, so the
# sliced look is set through this field name, when the engine offers one.
SLICED_FIELD = "imageType"


def sliced_image(sprite, color=WHITE, raycast=False):
    c = image(sprite, color, raycast=raycast)
    if SLICED_FIELD:
        c[SLICED_FIELD] = 1
    return c


def label(text, size=56, color=INK, halign=1, valign=1, bold=True, width=None):
    """A label; with a width, the font shrinks until the longest translation fits."""
    if width:
        longest = max(text_width(t, 1) for t in translations(text))
        if longest > 0:
            size = min(size, int((width - 16) / longest))
    c = {"type": "TextLabel", "text": text, "fontSize": size, "color": color, "hAlign": halign,
         "vAlign": valign, "bold": bold}
    if text in KEY_OF:
        c["textKey"] = KEY_OF[text]
    return c


def obj(name, components=None, children=None, active=None, scale=None):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def bind(target, handler, arg=None, component=None):
    b = {"target": target, "handler": handler}
    if component:
        b["component"] = component
    if arg is not None:
        b["arg"] = arg
    return b


GM = "Game Manager"


def ui_bind(handler, arg=None):
    return bind(GM, handler, arg, "GameUIManager")


TAP = ui_bind("ButtonTapSound")


def shadowed(name, transform, face_color=WHITE, children=(), extra=None, active=None):
    """A rounded card with a soft shadow: the shadow and the face are its first children."""
    kids = [obj("Shadow", [rt((0, 0), (1, 1), (0, -14), (36, 36)), sliced_image("panel_shadow", "#00000070")]),
            obj("Face", [stretch(), sliced_image("panel", face_color, raycast=True)])]
    return obj(name, [transform] + (extra or []), kids + list(children), active=active)


def text_width(text, font):
    """The widest line of text at this font size, in canvas units (the font's advances; '?' for the unknown)."""
    if ADVANCES is None:
        return max(len(line) for line in text.split("\n")) * font * 0.6
    unknown = ADVANCES.get(ord("?"), 0.6)
    return round(max(sum(ADVANCES.get(ord(c), unknown) for c in line) for line in text.split("\n")) * font, 1)


def fit_font(text, font, width):
    """The font size at which the longest translation of text fits width."""
    longest = max(text_width(t, 1) for t in translations(text))
    return min(font, int(width / longest)) if longest > 0 else font


def button(name, text, color, transform, clicks, icon=None, font=60, icon_size=110, text_color=WHITE,
           layout="row", extra_children=(), active=None, trail=None):
    """A big friendly button: the tinted rounded sprite, an icon beside (or above) its label.

    In a row the icon, the label and an optional trailing badge ((name, sprite,
    size)) are centred together, so the pair never looks pushed to one side."""
    kids = list(extra_children)
    w, h = transform["sizeDelta"]
    if icon and text and layout == "row":
        gap = 22
        font = fit_font(text, font, w - icon_size - gap - 48 - ((gap + trail[2]) if trail else 0))
        tw = max(text_width(t, font) for t in translations(text))
        group = icon_size + gap + tw + ((gap + trail[2]) if trail else 0)
        left = max(24, (w - group) / 2)
        kids.append(obj("Icon", [rt((0, 0.5), pos=(left + icon_size / 2, 4), size=(icon_size, icon_size)),
                                 image(icon, fit=True)]))
        text_left = left + icon_size + gap
        text_w = (tw + 40) if trail else (w - text_left - 20)
        kids.append(obj("Label", [rt((0, 0.5), pos=(text_left, 4), size=(text_w, h), pivot=(0, 0.5)),
                                  label(text, font, text_color, halign=0)]))
        if trail:
            kids.insert(0, obj(trail[0], [rt((0, 0.5), pos=(text_left + tw + gap + trail[2] / 2, 4),
                                             size=(trail[2], trail[2])), image(trail[1], fit=True)]))
    elif icon and text and layout == "column":
        font = fit_font(text, font, w - 24)
        kids.append(obj("Icon", [rt((0.5, 1), pos=(0, -20 - icon_size / 2), size=(icon_size, icon_size)),
                                 image(icon, fit=True)]))
        kids.append(obj("Label", [rt((0, 0), (1, 0), (0, 40), (0, 56), (0.5, 0.5)),
                                  label(text, font, text_color)]))
    elif icon:
        kids.append(obj("Icon", [rt(pos=(0, 4), size=(icon_size, icon_size)), image(icon, fit=True)]))
    else:
        kids.append(obj("Label", [rt((0, 0), (1, 1), (0, 6), (0, 0)), label(text, font, text_color, width=w - 24)]))
    comps = [transform, sliced_image("button", color, raycast=True),
             {"type": "Button", "onClick": clicks + [TAP]}]
    return obj(name, comps, kids, active=active)


def round_button(name, color, transform, clicks, icon, icon_size=None):
    s = transform["sizeDelta"][0]
    kids = [obj("Icon", [rt(pos=(0, 0), size=(icon_size or s * 0.62, icon_size or s * 0.62)), image(icon, fit=True)])]
    comps = [transform, image("circle", color, raycast=True), {"type": "Button", "onClick": clicks + [TAP]}]
    return obj(name, comps, kids)


def coin_pill(name, transform, text_name, text="0"):
    w, h = transform["sizeDelta"]
    return obj(name, [transform, sliced_image("panel", PILL)], [
        obj("Coin Icon", [rt((0, 0.5), pos=(20 + (h - 24) / 2, 0), size=(h - 24, h - 24)), image("coin", fit=True)]),
        # Left-aligned beside the coin, so a short total never floats away from it.
        obj(text_name, [rt((0, 0), (1, 1), ((h - 14) / 2, 2), (-(h + 34), 0)), label(text, 60, INK, halign=0)]),
    ])


def top_bar(children):
    return obj("Top Bar", [rt((0, 1), (1, 1), (0, -40), (0, 150), (0.5, 1))], children)


def safe_area(children):
    # Fitted to the cut-out free part of the screen at run time.
    return obj("Safe Area", [stretch(), {"type": "SafeAreaPanel"}], children)


def title_pill(text, width=560, x=0):
    return obj("Title", [rt((0.5, 0.5), pos=(x, 0), size=(width, 130)), sliced_image("panel", BLUE)],
               [obj("Text", [stretch(), label(text, 64, WHITE, width=width - 40)])])


def screen(name, components, children, active=None):
    return obj(name, [stretch()] + components, children, active=active)


def dim():
    # Catches touches so nothing behind a result panel can be pressed.
    return obj("Dim", [stretch(), image(None, DIM, raycast=True)])


def path(*parts):
    return "/".join(("Canvas",) + parts)


# ---- screens --------------------------------------------------------------


def background():
    clouds = [
        obj("Cloud 1", [rt((0, 1), pos=(190, -330), size=(420, 210)), image("cloud", "#FFFFFFE0", fit=True)]),
        obj("Cloud 2", [rt((1, 1), pos=(-170, -760), size=(360, 180)), image("cloud", "#FFFFFFD0", fit=True)]),
        obj("Cloud 3", [rt((0, 1), pos=(150, -1130), size=(300, 150)), image("cloud", "#FFFFFFC0", fit=True)]),
        obj("Cloud 4", [rt((1, 1), pos=(-230, -1480), size=(460, 230)), image("cloud", "#FFFFFFB0", fit=True)]),
    ]
    return screen("Background", [
        image("backgrounds/bg_Earth.png"),
        {"type": "BackgroundEditor", "background": path("Background"),
         "biomeBG": ["textures/backgrounds/bg_%s.png" % b for b in BIOMES]},
        {"type": "Animation", "clips": [clip_path("CloudDisappear"), clip_path("CloudAppear")],
         "playAutomatically": False},
    ], clouds)


def main_menu():
    mm = "Main Menu"
    bar = top_bar([
        coin_pill("Coins", rt((0, 0.5), pos=(40 + 180, 0), size=(360, 120)), "Coin Text"),
        # The whole badge takes the finger; the icon inside is what the toggle swaps.
        obj("Sound Badge", [rt((1, 0.5), pos=(-40 - 70, 0), size=(140, 140)), image("circle", BLUE)], [
            obj("Sound", [rt(size=(140, 140)), image(None, "#00000000", raycast=True),
                          {"type": "Button", "onClick": [ui_bind("ToggleSound"), TAP],
                           "targetGraphic": path(mm, "Safe Area", "Top Bar", "Sound Badge", "Sound", "Icon")}], [
                obj("Icon", [rt(size=(96, 96)), image("sound_on")])])]),
        round_button("Settings", BLUE, rt((1, 0.5), pos=(-40 - 140 - 30 - 70, 0), size=(140, 140)),
                     [ui_bind("OpenPanel", path("Settings"))], "gear"),
    ])
    logo = obj("Logo", [rt((0.5, 1), pos=(0, -230), size=(900, 300), pivot=(0.5, 1)), image("logo", fit=True)], [
        obj("Title", [rt((0.27, 0.24), (0.97, 0.78), (0, 4), (0, 0)), label("Globetrot", 90, WHITE)])])
    level = obj("Level Badge", [rt((0.5, 1), pos=(0, -570), size=(500, 190), pivot=(0.5, 1)),
                                sliced_image("panel", PILL)], [
        obj("Level Text", [stretch(), label("Earth\nLevel 1", 58, INK)])])
    bottom = obj("Bottom", [rt((0, 0), (1, 0), (0, 0), (0, 900), (0.5, 0))], [
        button("Play", "Play", GREEN, rt((0.5, 0), pos=(0, 650), size=(640, 210)),
               [ui_bind("Play"), bind(GM, "StartGame", None, "GameManager")], icon="play", font=90, icon_size=130),
        button("Levels", "Levels", BLUE, rt((0.5, 0), pos=(-170, 430), size=(320, 170)),
               [ui_bind("LevelMenu")], icon="levels", font=56, icon_size=90),
        button("Shop", "Shop", ORANGE, rt((0.5, 0), pos=(170, 430), size=(320, 170)),
               [ui_bind("OpenPanel", path("Shop")), ui_bind("ClosePanel", path(mm)),
                ui_bind("ClosePanel", path("Background"))], icon="shop", font=56, icon_size=90),
        button("Shield", "Shield", PURPLE, rt((0.5, 0), pos=(0, 230), size=(520, 150)),
               [bind("Ads Manager", "ShowRewardedAd", "Shield", "AdsManager")], icon="video", font=56,
               icon_size=86, trail=("Badge", "shield", 90)),
        # Where the offer was, once it has been taken (ShieldReady).
        obj("Shield Ready", [rt((0.5, 0), pos=(0, 230), size=(520, 150)), sliced_image("panel", PILL)], [
            obj("Icon", [rt((0, 0.5), pos=(90, 0), size=(100, 100)), image("shield", fit=True)]),
            obj("Label", [rt((0, 0), (1, 1), (60, 2), (-150, 0)), label("Shield ready", 56, INK, width=370)]),
        ], active=False),
        quit_button(),
    ])
    return screen(mm, [
        {"type": "CoinUpdate", "coin": path(mm, "Safe Area", "Top Bar", "Coins", "Coin Text")},
        {"type": "ShieldReady", "badge": path(mm, "Safe Area", "Bottom", "Shield Ready")},
        {"type": "Animation", "clips": [clip_path("Start_Game"), clip_path("Back_Menu")], "playAutomatically": False},
    ], [safe_area([bar, logo, level, bottom])])


def back_button(clicks):
    return round_button("Back", BLUE, rt((0, 0.5), pos=(40 + 70, 0), size=(140, 140)), clicks, "back")


def biome_menu():
    bm = "Biome Menu"
    buttons = []
    for i, b in enumerate(BIOMES):
        col, row = i % 2, i // 2
        pos = (-225 + 450 * col, 410 - 435 * row)
        kids = []
        if b in PRICES:
            # The lock overlay is the first child: the purchase switches it off.
            kids.append(obj("Lock", [stretch()], [
                obj("Lock Icon", [rt(pos=(0, 30), size=(130, 130)), image("lock", fit=True)]),
                # On the emblem's lower edge, above the name, so both stay readable.
                obj("Price Tag", [rt((0.5, 0), pos=(0, 42), size=(250, 80)), sliced_image("price_tag", ORANGE)], [
                    obj("Coin", [rt((0, 0.5), pos=(40, 2), size=(56, 56)), image("coin", fit=True)]),
                    obj("Price", [rt((0, 0), (1, 1), (28, 2), (-60, 0)), label(str(PRICES[b]), 44, WHITE)]),
                ]),
            ]))
        kids.append(obj("Name", [rt((0.5, 0), pos=(0, -42), size=(360, 60)), label(b, 50, INK, width=360)]))
        sprite = "biome_Earth" if b == "Earth" else "biome_%s_locked" % b
        clicks = [ui_bind("SelectBiome", "Earth")] if b == "Earth" else []
        buttons.append(obj(b, [rt(pos=pos, size=(300, 300)), image(sprite, fit=True, raycast=True),
                               {"type": "Button", "onClick": clicks + [TAP]}], kids))
    grid = shadowed("Worlds", rt(pos=(0, -40), size=(960, 1380)), children=buttons)
    # The coins beside the title: what the locked worlds are weighed against.
    bar = top_bar([back_button([ui_bind("ClosePanel", path(bm)), ui_bind("OpenPanel", path("Main Menu"))]),
                   title_pill("Choose a World", 480, -60),
                   coin_pill("Coins", rt((1, 0.5), pos=(-40 - 150, 0), size=(300, 110)), "Coin Text")])
    return screen(bm, [{"type": "BiomeLoader", "biomes": [path(bm, "Safe Area", "Worlds", b) for b in BIOMES],
                        **{b.lower(): UI + "biome_%s.png" % b for b in BIOMES[1:]}},
                       {"type": "CoinUpdate", "coin": path(bm, "Safe Area", "Top Bar", "Coins", "Coin Text")}],
                  [safe_area([bar, grid])], active=False)


def level_menu():
    lm = "Level Menu"
    buttons = []
    for i in range(9):
        col, row = i % 3, i // 3
        # The level's best stars, under its number.
        record = obj("Record", [rt((0.5, 0), pos=(0, 40), size=(180, 56))], [
            obj("Star %d" % (k + 1), [rt(pos=(-58 + 58 * k, 0), size=(54, 54)), image("star_empty", fit=True)], [
                obj("Gold", [stretch(), image("star", fit=True)], active=False)]) for k in range(3)])
        # Its fewest metres and most coins, over its number; shown once it is won.
        best = obj("Best", [rt((0.5, 1), pos=(0, -46), size=(176, 34))], [
            obj("Distance", [rt((0, 0), (0.55, 1), size=(0, 0)), label("", 26, WHITE, halign=0)]),
            obj("Coin Icon", [rt((0.55, 0.5), pos=(13, 0), size=(26, 26)), image("coin", fit=True)]),
            obj("Coins", [rt((0.55, 0), (1, 1), pos=(15, 0), size=(-30, 0)), label("", 26, WHITE, halign=0)]),
        ], active=False)
        # Shown by LockHints while the level cannot be played: which win opens it.
        lock = obj("Lock", [stretch(), sliced_image("button", "#1E2A4AB0")], [
            obj("Lock Icon", [rt((1, 1), pos=(-40, -40), size=(64, 64)), image("lock", fit=True)]),
            obj("Hint", [rt((0, 0), (1, 0), (0, 52), (-16, 70)), label("", 34, WHITE)]),
        ], active=False)
        buttons.append(button(str(i + 1), str(i + 1), BLUE, rt(pos=(-270 + 270 * col, 270 - 270 * row),
                                                                 size=(230, 230)),
                              [ui_bind("SelectLevel", i)], font=90, extra_children=[record, best, lock]))
    grid = shadowed("Levels", rt(pos=(0, -40), size=(900, 900)), children=buttons)
    bar = top_bar([back_button([ui_bind("ClosePanel", path(lm)), ui_bind("OpenPanel", path("Biome Menu"))]),
                   title_pill("Choose a Level", 600)])
    return screen(lm, [{"type": "LevelLoader",
                        "levels": [path(lm, "Safe Area", "Levels", str(i + 1)) for i in range(9)]},
                       {"type": "LevelRecords",
                        "levels": [path(lm, "Safe Area", "Levels", str(i + 1)) for i in range(9)]},
                       {"type": "LockHints",
                        "levels": [path(lm, "Safe Area", "Levels", str(i + 1)) for i in range(9)]}],
                  [safe_area([bar, grid])], active=False)


def gameplay():
    pill = obj("Distance Pill", [rt((0.5, 1), pos=(0, -50), size=(440, 120), pivot=(0.5, 1)),
                                 sliced_image("panel", "#1E2A4AC8")], [
        obj("Distance", [stretch(), label("0.0 m", 64, WHITE)])])
    # The whole HUD sits inside the safe area; only the pause button takes a touch.
    pause = round_button("Pause", BLUE, rt((0, 1), pos=(40 + 65, -50 - 65), size=(130, 130)),
                         [bind(path(), "PauseGame", None, "PauseMenu")], "pause")
    # How far the ball is ahead of the best run's ghost, or behind it; shown while a ghost rolls.
    gap = obj("Ghost Gap", [rt((0.5, 1), pos=(0, -186), size=(380, 80), pivot=(0.5, 1)),
                            sliced_image("panel", "#1E2A4AA0")], [
        obj("Text", [stretch(), label("", 44, WHITE)])], active=False)
    # Offered once a miss is plain (RetryOffer); the run goes on until it is tapped.
    retry = button("Retry", "Retry", ORANGE, rt((1, 1), pos=(-40 - 130, -50 - 65), size=(260, 130)),
                   [bind(path(), "RestartGame", None, "PauseMenu")], icon="replay", font=50, icon_size=70,
                   active=False)
    # The first run teaches by doing: a hand drags over the ball until the
    # player has steered once (SteerHint). The ball sits about a third up the screen.
    steer = obj("Steer Hint", [rt((0.5, 0), pos=(0, 470), size=(700, 330))], [
        # On a dark pill: it floats over sky and ground alike.
        obj("Text", [rt((0.5, 0), pos=(0, 40), size=(620, 110)), sliced_image("panel", "#1E2A4AD8")], [
            obj("Label", [stretch(), label("Drag to steer", 64, WHITE, width=580)])]),
        obj("Hand", [rt((0.5, 1), pos=STEER_HAND[0], size=(180, 180), pivot=(0.5, 1)), image("hand", fit=True),
                     {"type": "Animation", "clips": [clip_path("Steer_Hand")], "playAutomatically": True}]),
    ], active=False)
    return obj("Gameplay", [stretch(), {"type": "SafeAreaPanel"},
                            {"type": "RetryOffer", "retry": path("Gameplay", "Retry")},
                            {"type": "SteerHint", "hint": path("Gameplay", "Steer Hint")}],
               [pill, pause, gap, retry, steer, hole_pointer()], active=False)


# The way to the hole: a badge that slides round the edge of the play area,
# kept clear of the distance pill and the pause button above and of the
# thumb below; its arrow is swapped for the one nearest the bearing.
POINTER_INSET = (70, 250, 70, 300)  # left, top, right, bottom
POINTER_STEP = 15                   # degrees between the arrow sprites


def hole_pointer():
    hp = path("Gameplay", "Hole Pointer")
    l, t, r, b = POINTER_INSET
    badge = obj("Badge", [rt((0.5, 0.5), pos=(0, 0), size=(170, 170)), image("circle", "#1E2A4AF0")], [
        obj("Arrow", [rt((0.5, 0.5), pos=(0, 18), size=(112, 112)), image("pointer_000", fit=True)]),
        obj("Distance", [rt((0.5, 0), pos=(0, 34), size=(170, 50)), label("0 m", 40, WHITE)]),
    ])
    return obj("Hole Pointer", [
        rt((0, 0), (1, 1), ((l - r) / 2, (b - t) / 2), (-(l + r), -(t + b))),
        {"type": "HolePointer", "marker": hp + "/Badge", "arrow": hp + "/Badge/Arrow",
         "distanceText": hp + "/Badge/Distance",
         "arrowSprites": [UI + "pointer_%03d.png" % d for d in range(0, 360, POINTER_STEP)]},
    ], [badge])


def header(text, color):
    return obj("Header", [rt((0.5, 1), pos=(0, 40), size=(700, 150)), sliced_image("button", color)], [
        obj("Text", [rt((0, 0), (1, 1), (0, 8), (0, 0)), label(text, 72, WHITE, width=660)])])


def small_button(name, text, color, x, y, clicks, icon, width=250):
    # y is the button's bottom edge above the card's.
    return button(name, text, color, rt((0.5, 0), pos=(x, y), size=(width, 190), pivot=(0.5, 0)), clicks, icon=icon,
                  font=44,
                  icon_size=96, layout="column")


def level_passed():
    lp = "Level Passed"
    slots = []
    for i, (x, y, s) in enumerate([(-230, 0, 190), (0, 40, 240), (230, 0, 190)]):
        slots.append(obj("Slot %d" % (i + 1), [rt(pos=(x, y), size=(s, s)), image("star_empty", fit=True)], [
            obj("Star %d" % (i + 1), [stretch(), image("star", fit=True)], scale=0)]))
    # The card ends below its buttons: nothing hangs over its edge.
    card = shadowed("Card", rt(pos=(0, 40), size=(900, 1180)), children=[
        header("Level Complete!", GREEN),
        obj("New Best", [rt((0.5, 1), pos=(0, -100), size=(440, 64)), sliced_image("panel", GOLD)], [
            obj("Text", [stretch(), label("New best!", 42, INK, width=420)])], active=False),
        obj("Stars", [rt((0.5, 1), pos=(0, -300), size=(700, 260))], slots),
        obj("Coins Row", [rt((0.5, 1), pos=(0, -530), size=(600, 130))], [
            obj("Coin Icon", [rt((0.5, 0.5), pos=(-100, 0), size=(120, 120)), image("coin", fit=True)]),
            obj("Score", [rt((0.5, 0.5), pos=(-30, 0), size=(360, 120), pivot=(0, 0.5)),
                          label("0", 90, INK, halign=0)]),
        ]),
        obj("Distance Passed", [rt((0.5, 1), pos=(0, -650), size=(600, 70)), label("0.0 m", 52, "#7A7799")]),
        obj("Records", [rt((0.5, 1), pos=(0, -700), size=(820, 30)), label("", 28, "#7A7799"),
                        {"type": "PassedRecords"}]),
        button("Double Coins", "Double Coins", PURPLE, rt((0.5, 1), pos=(0, -790), size=(640, 150)),
               [bind("Ads Manager", "ShowRewardedAd", "Double Coin", "AdsManager")], icon="video", font=54,
               icon_size=86),
        small_button("Menu", "Menu", ORANGE, -290, 60, [ui_bind("MainMenu", path(lp))], "home"),
        small_button("Replay", "Replay", BLUE, 0, 60, [ui_bind("Replay", path(lp))], "replay"),
        small_button("Next", "Next", GREEN, 290, 60, [ui_bind("NextLevel")], "next"),
    ])
    return screen(lp, [
        {"type": "Animation", "clips": [clip_path(n) for n in
                                        ("Level_Finish", "Level_Finish_Last", "Star_1", "Star_2", "Star_3")],
         "playAutomatically": False},
        {"type": "Star", "soundManager": "Sound Manager"},
    ], [dim(), card], active=False)


def level_failed():
    lf = "Level Failed"
    card = shadowed("Card", rt(pos=(0, 40), size=(900, 920)), children=[
        header("Level Failed", RED),
        obj("Caption", [rt((0.5, 1), pos=(0, -190), size=(700, 70)), label("You rolled", 48, "#7A7799", width=700)]),
        obj("Distance Lose", [rt((0.5, 1), pos=(0, -290), size=(700, 120)), label("0.0 m", 90, INK)]),
        button("Revive", "Revive", PURPLE, rt((0.5, 1), pos=(0, -500), size=(640, 160)),
               [bind("Ads Manager", "ShowRewardedAd", "Resurrect", "AdsManager")], icon="video", font=60,
               icon_size=90),
        small_button("Menu", "Menu", ORANGE, -165, 60, [ui_bind("MainMenu", path(lf))], "home", width=290),
        small_button("Replay", "Replay", BLUE, 165, 60, [ui_bind("Replay", path(lf))], "replay", width=290),
    ])
    return screen(lf, [{"type": "Animation", "clips": [clip_path("Level_Failed")], "playAutomatically": False}],
                  [dim(), card], active=False)


def gift_panel():
    gp = "Gift Panel"
    card = shadowed("Card", rt(pos=(0, 0), size=(820, 960)), children=[
        header("Free Skin!", ORANGE),
        obj("Glow", [rt(pos=(0, 60), size=(460, 460)), image("circle", "#FFE9A8")]),
        obj("Gifted Skin", [rt(pos=(0, 60), size=(400, 400)), image("circle", fit=True)]),
        obj("Gift Icon", [rt(pos=(170, 230), size=(130, 130)), image("gift", fit=True)]),
        obj("Message", [rt((0.5, 0), pos=(0, 260), size=(720, 70)), label("A new ball for you!", 48, INK, width=720)]),
        # Put it on at once, or keep the ball as it is.
        button("Wear it", "Wear it", ORANGE, rt((0.5, 0), pos=(-185, 120), size=(340, 150)),
               [bind("Skin Manager", "WearGift", None, "SkinManager"), ui_bind("ClosePanel", path(gp))],
               icon="shop", font=52, icon_size=80),
        button("Close", "Great!", GREEN, rt((0.5, 0), pos=(185, 120), size=(340, 150)),
               [ui_bind("ClosePanel", path(gp))], icon="check", font=52, icon_size=80),
    ])
    return screen(gp, [], [dim(), card], active=False)


def tutorial():
    tp = "Tutorial"
    # Everything hangs from the safe area's top below the menu's level badge
    # (its lower edge is 760 under the top), so on a notched phone too the
    # hint never covers it.
    return screen(tp, [], [
        # Dark enough that the menu behind reads as paused, not as something to press.
        obj("Dim", [stretch(), image(None, "#0B1022C8", raycast=True)]),
        safe_area([
            obj("Hint", [rt((0.5, 1), pos=(0, -800), size=(900, 120), pivot=(0.5, 1))], [
                obj("Text", [stretch(), label("Drag to steer", 88, WHITE, width=900)])]),
            obj("Arrows", [rt((0.5, 1), pos=(0, -1150), size=(380, 380)), image("arrows_lr", fit=True)]),
            obj("Hand", [rt((0.5, 1), pos=TUTORIAL_HAND[0], size=(200, 200)), image("hand", fit=True),
                         {"type": "Animation", "clips": [clip_path("Tutorial_Hand")], "playAutomatically": True}]),
            button("Got it", "Got it", GREEN, rt((0.5, 0), pos=(0, 300), size=(480, 170)),
                   [ui_bind("ClosePanel", path(tp))], icon="check", font=64, icon_size=96),
        ]),
    ], active=False)


def shop():
    sp = "Shop"
    frame = obj("Skin Frame", [rt((0, 1), pos=(110, -110), size=(220, 220)), image("circle", "#E9EEF8", fit=True,
                                                                                      raycast=True),
                               {"type": "Button", "normalColor": WHITE}], [
        obj("Focus Frame", [rt(size=(24, 24), amin=(0, 0), amax=(1, 1)), image("ring", GOLD)], active=False),
        obj("Price Tag", [rt((0.5, 0), pos=(0, 4), size=(180, 62)), sliced_image("price_tag", ORANGE)], [
            obj("Coin", [rt((0, 0.5), pos=(30, 2), size=(44, 44)), image("coin", fit=True)]),
            obj("Price", [rt((0, 0), (1, 1), (20, 2), (-44, 0)), label("0", 40, WHITE)]),
        ]),
    ], active=False)
    content = obj("Content", [rt((0, 1), (1, 1), (0, 0), (0, 400), (0.5, 1)),
                              {"type": "GridLayout", "cellSize": [220, 220], "spacing": [14, 26], "columns": 4,
                               "padding": [16, 24, 16, 24], "fitHeight": True}], [frame])
    scroll = obj("Scroll", [rt((0, 0), (1, 1), (0, 90), (-60, -300)), image(None, "#00000000", raycast=True),
                            {"type": "ScrollView", "content": path(sp, "Panel", "Scroll", "Content")}], [content])
    buy = obj("Buy Button", [rt((0.5, 0), pos=(0, 120), size=(560, 160)), sliced_image("button", GREEN, raycast=True),
                             {"type": "Button", "onClick": [bind(path(sp), "BuySelect", None, "ShopManager")]}], [
        obj("ButtonTxt", [rt((0, 0), (1, 1), (0, 6), (0, 0)), label("Selected", 64, WHITE, width=540)])])
    panel = shadowed("Panel", rt((0, 0), (1, 0), (0, 130), (-50, 1130), (0.5, 0)), children=[scroll, buy])
    bar = top_bar([
        coin_pill("Coins", rt((0, 0.5), pos=(40 + 180, 0), size=(360, 120)), "Coin Text"),
        round_button("Close", RED, rt((1, 0.5), pos=(-40 - 70, 0), size=(140, 140)),
                     [ui_bind("ClosePanel", path(sp)), ui_bind("OpenPanel", path("Main Menu")),
                      ui_bind("OpenPanel", path("Background"))], "close"),
    ])
    return screen(sp, [
        {"type": "ShopManager", "coinText": path(sp, "Safe Area", "Top Bar", "Coins", "Coin Text"),
         "skinFrame": path(sp, "Panel", "Scroll", "Content", "Skin Frame"),
         "skinContainer": path(sp, "Panel", "Scroll", "Content"), "preview": "Shop Preview",
         "halfUV": "resources/FBX/Half_uv_sphere.gltf", "fullUV": "resources/FBX/Full_uv_sphere.gltf",
         "buyButton": path(sp, "Panel", "Buy Button")},
    ], [panel, safe_area([bar])], active=False)


def shop_preview():
    # In the world, between the menu camera and the planet, placed (by looking
    # at the shop's screenshot) so it floats in the open band between the top
    # bar and the skin panel, above the planet's first coins. The camera's menu
    # pose is its content pose.
    return {"name": "Shop Preview", "active": False, "position": [0, 10.48, -2.2], "rotation": [17.5, 180, 0],
            "children": [{"name": "Ball", "scale": 0.7, "components": [
                {"type": "MeshFilter", "mesh": "resources/FBX/Full_uv_sphere.gltf"},
                {"type": "MeshRenderer", "material": "materials/ball_preview.json", "castShadow": False},
                {"type": "Animation", "clips": [clip_path("Preview_Spin")], "playAutomatically": True}]}]}


def quit_button():
    # Bottom left of the menu, away from Play; hidden where the platform has its own way out.
    # Its lower edge stays above the banner, which on the tallest phones is
    # about 140 units high at the very bottom of the screen.
    q = round_button("Quit", RED, rt((0, 0), pos=(40 + 65, 180 + 65), size=(130, 130)),
                     [bind(path("Main Menu", "Safe Area", "Bottom", "Quit"), "Quit", None, "QuitButton")], "power")
    q["components"].append({"type": "QuitButton"})
    return q


def paused_panel():
    pp = "Paused"
    card = shadowed("Card", rt(pos=(0, 40), size=(820, 860)), children=[
        header("Paused", BLUE),
        button("Resume", "Resume", GREEN, rt((0.5, 1), pos=(0, -270), size=(620, 190)),
               [bind(path(), "ResumeGame", None, "PauseMenu")], icon="play", font=76, icon_size=110),
        button("Restart", "Restart", BLUE, rt((0.5, 1), pos=(0, -490), size=(620, 170)),
               [bind(path(), "RestartGame", None, "PauseMenu")], icon="replay", font=64, icon_size=96),
        button("Menu", "Menu", ORANGE, rt((0.5, 1), pos=(0, -690), size=(620, 170)),
               [bind(path(), "QuitToMenu", None, "PauseMenu")], icon="home", font=64, icon_size=96),
    ])
    return screen(pp, [], [dim(), card], active=False)


def slider(name, y):
    """A label over a track with a fill and a round handle; the whole row takes the finger."""
    sp = path("Settings", "Card", name + " Row", "Slider")
    track = obj("Slider", [rt((0.5, 1), pos=(0, -90), size=(620, TOUCH)), image(None, "#00000000", raycast=True),
                           {"type": "Button", "normalColor": WHITE, "pressedScale": 1.0},
                           {"type": "Slider", "fill": sp + "/Track/Fill", "handle": sp + "/Handle", "value": 1}], [
        obj("Track", [rt((0, 0.5), (1, 0.5), (0, 0), (0, 26)), sliced_image("panel", "#D9DEEB")], [
            obj("Fill", [rt((0, 0), (1, 1), (0, 0), (0, 0)), sliced_image("panel", GREEN)])]),
        obj("Handle", [rt((1, 0.5), pos=(0, 0), size=(76, 76)), image("circle", WHITE)], [
            obj("Dot", [rt(size=(40, 40)), image("circle", GREEN)])]),
    ])
    title = obj("Label", [rt((0.5, 1), pos=(0, 0), size=(620, 70), pivot=(0.5, 1)),
                          label(name, 52, INK, halign=0, width=620)])
    return obj(name + " Row", [rt((0.5, 1), pos=(0, y), size=(620, 150), pivot=(0.5, 1))], [title, track])


def switch_row(name, text, y, handler):
    """A label and an On/Off button that toggles a setting."""
    return obj(name + " Row", [rt((0.5, 1), pos=(0, y), size=(620, 120), pivot=(0.5, 1))], [
        obj("Label", [rt((0, 0.5), pos=(0, 0), size=(360, 80), pivot=(0, 0.5)),
                      label(text, 52, INK, halign=0, width=360)]),
        button(name, "On", GREEN, rt((1, 0.5), pos=(-120, 0), size=(240, TOUCH)),
               [bind(path(), handler, None, "GameSettings")], font=52),
    ])


def settings_panel():
    st = "Settings"
    gp = path(st, "Card", "Ghost Row", "Ghost", "Label")
    ghost = obj("Ghost Row", [rt((0.5, 1), pos=(0, -840), size=(620, 120), pivot=(0.5, 1)),
                              {"type": "GhostSetting", "text": gp}], [
        obj("Label", [rt((0, 0.5), pos=(0, 0), size=(360, 80), pivot=(0, 0.5)),
                      label("Ghost", 52, INK, halign=0, width=360)]),
        button("Ghost", "On", GREEN, rt((1, 0.5), pos=(-120, 0), size=(240, TOUCH)),
               [bind(path(st, "Card", "Ghost Row"), "Toggle", None, "GhostSetting")], font=52),
    ])
    card = shadowed("Card", rt(pos=(0, 40), size=(820, 1600)), children=[
        header("Settings", BLUE),
        slider("Music", -200),
        slider("Effects", -390),
        switch_row("Vibration", "Vibration", -580, "ToggleVibration"),
        switch_row("Motion", "Reduce motion", -710, "ToggleReduceMotion"),
        ghost,
        button("Export Progress", "Export\nprogress", ORANGE, rt((0.5, 0), pos=(-160, 500), size=(300, 130)),
               [bind(path(st), "ExportProgress", None, "ProgressTransfer")], font=44),
        button("Import Progress", "Import\nprogress", ORANGE, rt((0.5, 0), pos=(160, 500), size=(300, 130)),
               [bind(path(st), "ImportProgress", None, "ProgressTransfer")], font=44),
        button("Credits", "Credits", BLUE, rt((0.5, 0), pos=(0, 310), size=(460, 130)),
               [ui_bind("OpenPanel", path("Credits"))], font=52),
        button("Done", "Done", GREEN, rt((0.5, 0), pos=(0, 140), size=(460, 150)),
               [ui_bind("ClosePanel", path(st))], icon="check", font=60, icon_size=90),
        round_button("Close", RED, rt((1, 1), pos=(-30, -30), size=(TOUCH, TOUCH)),
                     [ui_bind("ClosePanel", path(st))], "close"),
    ])
    return screen(st, [{"type": "ProgressTransfer"}], [dim(), card], active=False)


def credits_panel():
    cp = "Credits"
    rows = [obj(name, [rt(size=(700, 120))], [
        obj("Name", [rt((0, 1), (1, 1), (0, 0), (0, 56), (0.5, 1)), label(name, 46, INK, width=700)]),
        obj("Licence", [rt((0, 0), (1, 0), (0, 0), (0, 56), (0.5, 0)),
                        label(STRINGS[key][0], 34, "#6B6890", bold=False, width=700)]),
    ]) for name, key in CREDITS]
    content = obj("Content", [rt((0, 1), (1, 1), (0, 0), (0, 400), (0.5, 1)),
                              {"type": "GridLayout", "cellSize": [700, 120], "spacing": [0, 18], "columns": 1,
                               "padding": [0, 10, 0, 10], "fitHeight": True}], rows)
    scroll = obj("Scroll", [rt((0, 0), (1, 1), (0, 60), (-60, -440)), image(None, "#00000000", raycast=True),
                            {"type": "ScrollView", "content": path(cp, "Card", "Scroll", "Content")}], [content])
    card = shadowed("Card", rt(pos=(0, 0), size=(820, 1500)), children=[
        header("Credits", BLUE),
        scroll,
        obj("Full Texts", [rt((0.5, 0), pos=(0, 200), size=(720, 110)),
                           label(STRINGS["credits.full"][0], 34, INK, bold=False, width=720)]),
        round_button("Close", RED, rt((1, 1), pos=(-30, -30), size=(TOUCH, TOUCH)),
                     [ui_bind("ClosePanel", path(cp))], "close"),
    ])
    return screen(cp, [], [dim(), card], active=False)


def message_pill():
    # Over everything, under the top bar, clear of the grids; it never takes a touch.
    return obj("Message", [rt((0.5, 1), pos=(0, -255), size=(940, 120)), sliced_image("panel", "#1E2A4AE8")], [
        obj("Text", [rt((0, 0), (1, 1), (0, 4), (-40, 0)), label("", 50, WHITE)])], active=False)


def rotate_hint():
    # Over everything but never in the way: no touch target, in the bottom
    # left corner of the wide screen (clear of a notch), under the menu's Quit
    # and beside the banner.
    pill = obj("Pill", [rt((0, 0), pos=(40, 40), size=(900, 110), pivot=(0, 0)), sliced_image("panel", "#1E2A4AE8")], [
        obj("Text", [rt((0, 0), (1, 1), (0, 4), (-40, 0)), label("Turn your phone upright", 52, WHITE, width=860)])])
    return obj("Rotate Hint", [stretch(), {"type": "SafeAreaPanel"}], [pill], active=False)


def scene():
    sp = path("Settings", "Card")
    canvas = obj("Canvas", [
        {"type": "Canvas"},
        {"type": "PauseMenu", "pausePanel": path("Paused"), "gameplay": path("Gameplay"),
         "levelPassed": path("Level Passed"), "levelFailed": path("Level Failed")},
        {"type": "GameSettings", "musicSlider": sp + "/Music Row/Slider", "effectsSlider": sp + "/Effects Row/Slider",
         "vibrationText": sp + "/Vibration Row/Vibration/Label", "motionText": sp + "/Motion Row/Motion/Label",
         "soundManager": "Sound Manager"},
        {"type": "Feedback", "pill": path("Message"), "text": path("Message", "Text")},
        {"type": "RotateHint", "hint": path("Rotate Hint")},
    ], [
        background(), gameplay(), main_menu(), biome_menu(), level_menu(), shop(), level_failed(),
        level_passed(), paused_panel(), settings_panel(), credits_panel(), gift_panel(), tutorial(), message_pill(),
        rotate_hint()])
    return {"comment": "Written by tools/uilayout/uilayout.py: every screen of the game and the shop's preview ball.",
            "objects": [canvas, shop_preview()]}


# ---- clips ----------------------------------------------------------------


def clip_path(name):
    return "animations/ui/%s.json" % name


def track(p, prop, keys, interp="smooth"):
    t = {"path": p, "property": prop, "keys": [{"t": round(t, 3), "v": v} for t, v in keys]}
    if prop != "active":
        t["interpolation"] = interp
    return t


def clip(name, length, tracks, events=(), loop=False, reduced=None):
    """A clip; `reduced` is its tracks for a player who asked for less motion (events and times stay)."""
    c = {"name": name, "length": length}
    if loop:
        c["loop"] = True
    c["tracks"] = tracks
    if events:
        c["events"] = list(events)
    if reduced is not None:
        c["reducedMotion"] = {"tracks": reduced}
    return c


def still(p, prop, v):
    # Holds a pose for the whole clip: what a reduced clip keeps of a movement.
    return track(p, prop, [(0, v)], "step")


def pop(p, start, peak=1.15, dur=0.3):
    return track(p, "scale", [(0, 0), (start, 0), (start + dur * 0.6, peak), (start + dur, 1)])


MENU_SLIDES = [  # path, resting position, where it goes when play starts
    # Far enough to clear a notch's inset too.
    ("Safe Area/Top Bar", (0, -40), (0, 460)),
    ("Safe Area/Logo", (0, -230), (0, 620)),
    ("Safe Area/Level Badge", (0, -570), (0, 500)),
    ("Safe Area/Bottom", (0, 0), (0, -960)),
]
CLOUDS = [("Cloud 1", (190, -330), (-420, -330)), ("Cloud 2", (-170, -760), (420, -760)),
          ("Cloud 3", (150, -1130), (-400, -1130)), ("Cloud 4", (-230, -1480), (480, -1480))]
STAR_PATHS = ["Card/Stars/Slot %d/Star %d" % (i, i) for i in (1, 2, 3)]
TUTORIAL_HAND = ((-190, -1390), (190, -1390))  # the hand's swing, just under the arrows (from the top)
STEER_HAND = ((-200, 0), (200, 0))  # the in-run hand's swing over the ball
CAM_MENU = ([0, 0, 0], [-12, 0, 0])       # the camera's content pose
CAM_HIGH = ([0, 1.6, -2.2], [-24, 0, 0])  # pulled back, seen only behind the fading background


def clips():
    out = {}
    out["Start_Game"] = clip("Start_Game", 0.45, [
        track(p, "position", [(0, list(a)), (0.45, list(b))]) for p, a, b in MENU_SLIDES])
    out["Back_Menu"] = clip("Back_Menu", 0.45, [
        track(p, "position", [(0, list(b)), (0.45, list(a))]) for p, a, b in MENU_SLIDES])
    # With less motion the clouds stay where they float and only the picture
    # fades; the camera stays in its content pose instead of swinging back.
    clouds_still = [still(p, "position", list(a)) for p, a, _ in CLOUDS]
    out["CloudDisappear"] = clip("CloudDisappear", 0.5, [track("", "alpha", [(0, 1), (0.5, 0)])] + [
        track(p, "position", [(0, list(a)), (0.5, list(b))]) for p, a, b in CLOUDS],
        reduced=[track("", "alpha", [(0, 1), (0.5, 0)])] + clouds_still)
    out["CloudAppear"] = clip("CloudAppear", 0.4, [track("", "alpha", [(0, 0), (0.4, 1)])] + [
        track(p, "position", [(0, list(b)), (0.4, list(a))]) for p, a, b in CLOUDS],
        reduced=[track("", "alpha", [(0, 0), (0.4, 1)])] + clouds_still)
    cam_still = [still("", "position", CAM_MENU[0]), still("", "rotation", CAM_MENU[1])]
    out["CameraAnim"] = clip("CameraAnim", 0.6, [
        track("", "position", [(0, CAM_HIGH[0]), (0.6, CAM_MENU[0])]),
        track("", "rotation", [(0, CAM_HIGH[1]), (0.6, CAM_MENU[1])])], reduced=cam_still)
    # Pulls back while the background fades in, then settles where the menu
    # (and the shop's preview ball) expect it, hidden behind the picture.
    out["CameraAnimBack"] = clip("CameraAnimBack", 0.5, [
        track("", "position", [(0, CAM_MENU[0]), (0.45, CAM_HIGH[0]), (0.5, CAM_MENU[0])]),
        track("", "rotation", [(0, CAM_MENU[1]), (0.45, CAM_HIGH[1]), (0.5, CAM_MENU[1])])], reduced=cam_still)

    def finish(name, shows_next):
        # The stars are emptied first; the star clips fill them once this is done.
        t = [track("Dim", "alpha", [(0, 0), (0.25, 0.63)]),
             track("Card", "scale", [(0, 0.6), (0.22, 1.06), (0.4, 1)])]
        t += [track(p, "scale", [(0, 0)], "step") for p in STAR_PATHS]
        if shows_next:
            t.append(track("Card/Next", "active", [(0, False), (0.45, True)]))
        # No pop: the card is there at once, the rest as before.
        return clip(name, 0.45, t, reduced=[t[0], still("Card", "scale", 1)] + t[2:])

    out["Level_Finish"] = finish("Level_Finish", True)
    out["Level_Finish_Last"] = finish("Level_Finish_Last", False)
    for n in (1, 2, 3):
        starts = [0.5 + 0.2 * i for i in range(n)]
        t = [pop(STAR_PATHS[i], starts[i], 1.3, 0.25) for i in range(n)]
        rest = [track(STAR_PATHS[i], "scale", [(0, 0)], "step") for i in range(n, 3)]
        ev = [{"t": round(s, 3), "handler": "StarSound"} for s in starts]
        # Each star simply appears, at its sound.
        shown = [track(STAR_PATHS[i], "scale", [(0, 0), (starts[i], 1)], "step") for i in range(n)]
        out["Star_%d" % n] = clip("Star_%d" % n, round(starts[-1] + 0.25, 3), t + rest, ev, reduced=shown + rest)
    out["Level_Failed"] = clip("Level_Failed", 0.45, [
        track("Dim", "alpha", [(0, 0), (0.25, 0.63)]),
        track("Card", "position", [(0, [0, 1400]), (0.3, [0, 10]), (0.45, [0, 40])])],
        reduced=[track("Dim", "alpha", [(0, 0), (0.25, 0.63)]), still("Card", "position", [0, 40])])
    sl, sr = list(STEER_HAND[0]), list(STEER_HAND[1])
    out["Steer_Hand"] = clip("Steer_Hand", 1.4, [
        track("", "position", [(0, sl), (0.7, sr), (1.4, sl)])], loop=True)
    hl, hr = list(TUTORIAL_HAND[0]), list(TUTORIAL_HAND[1])
    out["Tutorial_Hand"] = clip("Tutorial_Hand", 1.6, [
        track("", "position", [(0, hl), (0.8, hr), (1.6, hl)])], loop=True)
    out["Preview_Spin"] = clip("Preview_Spin", 6.0, [
        track("", "rotation", [(0, [0, 0, 0]), (6.0, [0, 360, 0])], "linear")], loop=True,
        reduced=[still("", "rotation", [0, 0, 0])])
    return out


def write(path_, doc):
    os.makedirs(os.path.dirname(path_), exist_ok=True)
    with open(path_, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    write(os.path.join(root, "scenes", "ui.json"), scene())
    for lang, table in TEXTS.items():
        write(os.path.join(root, "strings", lang + ".json"), dict(sorted(table.items())))
    for name, c in sorted(clips().items()):
        write(os.path.join(root, "animations", "ui", name + ".json"), c)
    write(os.path.join(root, "materials", "ball_preview.json"),
          {"comment": "The shop's preview ball: like the game ball's, its own copy so browsing never touches the worn skin.",
           "shader": "lit", "color": "#FFFFFF", "baseMap": "textures/skins/SkinAtlas_0.png", "tiling": [0.25, 0.25],
           "offset": [0, 0.75]})


if __name__ == "__main__":
    main()
