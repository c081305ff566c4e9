#!/usr/bin/env python3
"""Draws the demo's pictures (characters, backdrops, the portrait) as PNG files.

    python3 tools/demo/make_art.py [OUT_DIR]     (default: examples/demo/art)

Pure Python, deterministic: the same files on every run. The outputs are committed with it.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(fill) * (w * h))

    def blend(self, x, y, c):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return
        i = (y * self.w + x) * 4
        a = c[3] / 255.0
        if a >= 1:
            self.px[i:i + 4] = bytes(c)
            return
        da = self.px[i + 3] / 255.0
        oa = a + da * (1 - a)
        for k in range(3):
            src, dst = c[k], self.px[i + k]
            self.px[i + k] = int(round((src * a + dst * da * (1 - a)) / oa)) if oa > 0 else 0
        self.px[i + 3] = int(round(oa * 255))

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.blend(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c, outline=None, width=2.0):
        for y in range(int(cy - ry - 2), int(cy + ry + 3)):
            for x in range(int(cx - rx - 2), int(cx + rx + 3)):
                d = math.hypot((x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry)
                if d <= 1:
                    edge = (1 - d) * min(rx, ry)
                    self.blend(x, y, outline if outline and edge < width else c)

    def poly(self, points, c):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            cross = []
            n = len(points)
            for i in range(n):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
                if (y0 <= y + 0.5 < y1) or (y1 <= y + 0.5 < y0):
                    cross.append(x0 + (y + 0.5 - y0) * (x1 - x0) / (y1 - y0))
            cross.sort()
            for a, b in zip(cross[0::2], cross[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.blend(x, y, c)

    def save(self, path):
        pngio.write(path, self.w, self.h, self.px)


def shade(c, f):
    return tuple(max(0, min(255, int(v * f))) for v in c[:3]) + (c[3] if len(c) > 3 else 255,)


INK = (30, 24, 40, 255)


def character(path, colour, skin, weapon, facing):
    """A 128x128 page: the body in (0,0)-(80,120), the weapon in (88,0)-(128,100)."""
    cv = Canvas(128, 128)
    dark = shade(colour, 0.6)
    # body: legs, torso, head, eyes looking toward the other team
    cv.rect(24, 92, 36, 118, INK)
    cv.rect(44, 92, 56, 118, INK)
    cv.ellipse(40, 74, 28, 26, colour + (255,), INK, 2.5)
    cv.rect(14, 70, 66, 76, dark)  # belt
    cv.ellipse(40, 32, 22, 22, skin + (255,), INK, 2.5)
    eye = 8 * facing
    cv.ellipse(33 + eye, 30, 3.5, 4.5, INK)
    cv.ellipse(47 + eye, 30, 3.5, 4.5, INK)
    cv.ellipse(40, 14, 24, 10, dark, INK, 2.0)  # cap
    # weapon, drawn upright; the arm bone swings it
    if weapon == "sword":
        cv.rect(105, 4, 111, 76, (220, 225, 235, 255))
        cv.rect(106, 4, 108, 76, (255, 255, 255, 255))
        cv.rect(96, 76, 120, 82, (200, 160, 40, 255))
        cv.rect(104, 82, 112, 98, (110, 70, 30, 255))
    elif weapon == "staff":
        cv.rect(105, 24, 111, 98, (120, 80, 40, 255))
        cv.ellipse(108, 14, 12, 12, (120, 230, 255, 255), INK, 2)
        cv.ellipse(105, 11, 4, 4, (240, 255, 255, 255))
    elif weapon == "club":
        cv.poly([(100, 10), (118, 10), (114, 70), (104, 70)], (140, 90, 50, 255))
        cv.rect(105, 70, 113, 98, (90, 60, 30, 255))
    else:  # axe
        cv.rect(105, 10, 111, 98, (100, 70, 40, 255))
        cv.poly([(110, 8), (127, 2), (127, 40), (110, 32)], (190, 195, 205, 255))
    cv.save(path)


def backdrop(path, top, bottom, ground, kind):
    w, h = 320, 180
    cv = Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        c = tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)) + (255,)
        cv.rect(0, y, w, y + 1, c)
    if kind == "field":
        cv.ellipse(250, 40, 18, 18, (255, 240, 180, 255))
        cv.poly([(0, 120), (60, 70), (120, 115), (180, 60), (250, 112), (320, 80), (320, 130), (0, 130)],
                (90, 110, 150, 255))
        cv.rect(0, 120, w, h, ground + (255,))
        for i in range(24):
            x = (i * 53) % w
            y = 126 + (i * 29) % 50
            cv.rect(x, y, x + 3, y + 6, shade(ground, 0.75))
    else:
        for i in range(60):
            x = (i * 97 + 13) % w
            y = (i * 61 + 7) % h
            r = 0.8 + (i % 3) * 0.6
            cv.ellipse(x, y, r, r, (255, 255, 220, 200))
        for ring in range(5):
            cv.ellipse(160, 120, 150 - ring * 26, 40 - ring * 7, (255, 120, 220, 40))
    cv.save(path)


def portrait(path):
    cv = Canvas(160, 200)
    cv.ellipse(80, 200, 76, 70, (50, 90, 200, 255), INK, 3)
    cv.ellipse(80, 92, 52, 60, (250, 214, 180, 255), INK, 3)
    cv.ellipse(62, 92, 7, 10, INK)
    cv.ellipse(98, 92, 7, 10, INK)
    cv.ellipse(64, 88, 2.5, 3, (255, 255, 255, 255))
    cv.ellipse(100, 88, 2.5, 3, (255, 255, 255, 255))
    cv.poly([(68, 124), (92, 124), (80, 134)], (180, 60, 60, 255))
    cv.ellipse(80, 44, 58, 26, (30, 50, 120, 255), INK, 3)
    cv.poly([(30, 40), (50, 10), (60, 40)], (30, 50, 120, 255))
    cv.save(path)


def character_skeleton(path, name, facing):
    """Bones root > body > arm; the weapon swings on the arm. Lengths in page pixels."""
    f = facing
    data = {
        "name": name, "scale": 0.02, "texture": "art/%s.png" % name,
        "regions": {"body": {"x": 0, "y": 0, "width": 80, "height": 120},
                    "weapon": {"x": 88, "y": 0, "width": 40, "height": 100}},
        "bones": [{"name": "root"},
                  {"name": "body", "parent": "root"},
                  {"name": "arm", "parent": "body", "x": 30 * f, "y": 44, "rotation": -20 * f}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"},
                  {"name": "weapon", "bone": "arm", "attachment": "weapon"}],
        "skins": {"default": {"body": {"body": {"y": 60, "scaleX": f}},
                              "weapon": {"weapon": {"y": 36, "scaleX": f}}}},
        "events": {"swing": {}},
        # Named by the controller's triggers: the character's controller plays the skeleton's
        # animation of the trigger it fires ("damaged" serves every damage variant).
        "animations": {
            "idle@1": {"duration": 1.2,
                       "bones": {"body": {"scale": [[0, 1, 1], [0.6, 1.03, 0.97], [1.2, 1, 1]]},
                                 "arm": {"rotate": [[0, 0], [0.6, 8 * f], [1.2, 0]]}}},
            "attack@1": {"duration": 0.6,
                         "bones": {"arm": {"rotate": [[0, 0], [0.15, 50 * f], [0.3, -90 * f], [0.6, 0]]},
                                   "body": {"translate": [[0, 0, 0], [0.3, 24 * f, 0], [0.6, 0, 0]]}},
                         "events": [{"time": 0.3, "name": "swing"}]},
            "damaged": {"duration": 0.4,
                        "bones": {"body": {"translate": [[0, 0, 0], [0.1, -12 * f, 0], [0.4, 0, 0]]}},
                        "slots": {"body": {"color": [[0, 1, 1, 1, 1], [0.1, 1, 0.35, 0.35, 1], [0.4, 1, 1, 1, 1]]}}},
            "dead@1": {"duration": 0.8,
                       "bones": {"body": {"rotate": [[0, 0], [0.5, -80 * f], [0.8, -90 * f]],
                                          "translate": [[0, 0, 0], [0.8, -10 * f, -20]]}},
                       "slots": {"body": {"color": [[0, 1, 1, 1, 1], [0.8, 0.5, 0.5, 0.5, 0]]},
                                 "weapon": {"color": [[0, 1, 1, 1, 1], [0.8, 0.5, 0.5, 0.5, 0]]}}},
        },
    }
    with open(path, "w") as out:
        json.dump(data, out, indent=1, sort_keys=True)
        out.write("\n")


# The characters' actions: trigger, animator clip, length (the skeleton's animation of the trigger
# lasts as long), whether it loops, and the animator events on its clip. The attack's point is the
# moment its blow lands.
ACTIONS = [
    ("idle@1", "idle", 1.2, True, []),
    ("attack@1", "attack", 0.6, False, [{"time": 0.3, "function": "attack_point", "string": "1"}]),
    ("damaged@1", "damaged", 0.4, False, []),
    ("dead@1", "dead", 0.8, False, []),
]


def character_controller(path):
    """The state machine every character's animator runs; its plane stays put, the clips time it."""
    data = {
        "name": "character",
        "clips": [dict({"name": clip, "length": length, "loop": loop}, **({"events": events} if events else {}))
                  for _, clip, length, loop, events in ACTIONS],
        "states": [{"name": trigger, "clip": clip, "trigger": trigger} for trigger, clip, _, _, _ in ACTIONS],
        "defaultState": "idle@1",
    }
    with open(path, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def action_table(path):
    """The controller's action table: which animator clip each trigger plays."""
    with open(path, "w") as out:
        json.dump({"data": [{"condition": trigger, "clipName": clip} for trigger, clip, _, _, _ in ACTIONS]},
                  out, indent=1)
        out.write("\n")


def picture_skeleton(path, name, w, h, scale, animation):
    """A one-bone skeleton showing a whole picture, so the content loads it by path."""
    data = {
        "name": name, "scale": scale, "texture": "art/%s.png" % name,
        "regions": {"picture": {"x": 0, "y": 0, "width": w, "height": h}},
        "bones": [{"name": "root"}, {"name": "picture", "parent": "root"}],
        "slots": [{"name": "picture", "bone": "picture", "attachment": "picture"}],
        "skins": {"default": {"picture": {"picture": {"y": h / 2}}}},
        "animations": {"idle": animation},
    }
    with open(path, "w") as out:
        json.dump(data, out, indent=1, sort_keys=True)
        out.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "examples", "demo", "art")
    os.makedirs(out, exist_ok=True)
    character(os.path.join(out, "knight.png"), (60, 110, 220), (250, 214, 180), "sword", 1)
    character(os.path.join(out, "mage.png"), (150, 80, 200), (240, 200, 170), "staff", 1)
    character(os.path.join(out, "goblin.png"), (70, 160, 70), (160, 210, 120), "club", -1)
    character(os.path.join(out, "brute.png"), (200, 70, 50), (210, 160, 130), "axe", -1)
    backdrop(os.path.join(out, "field.png"), (120, 170, 240), (220, 235, 250), (90, 150, 70), "field")
    backdrop(os.path.join(out, "arena.png"), (20, 10, 50), (90, 30, 110), (0, 0, 0), "stars")
    portrait(os.path.join(out, "portrait.png"))
    for name, facing in (("knight", 1), ("mage", 1), ("goblin", -1), ("brute", -1)):
        character_skeleton(os.path.join(out, name + ".skeleton"), name, facing)
    character_controller(os.path.join(out, "character.controller"))
    action_table(os.path.join(out, "actions.txt"))
    still = {"duration": 1, "bones": {}}
    picture_skeleton(os.path.join(out, "field.skeleton"), "field", 320, 180, 0.2, still)
    picture_skeleton(os.path.join(out, "arena.skeleton"), "arena", 320, 180, 0.14,
                     {"duration": 4, "bones": {"picture": {"scale": [[0, 1, 1], [2, 1.04, 1.04], [4, 1, 1]]}}})
    # The portrait is shown on the HUD; the scripts take its page as a texture.
    picture_skeleton(os.path.join(out, "portrait.skeleton"), "portrait", 160, 200, 0.01, still)


if __name__ == "__main__":
    main()
