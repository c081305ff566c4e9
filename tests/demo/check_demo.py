#!/usr/bin/env python3
"""Plays the demo with a fixed frame length and checks what it made.

    check_demo.py PLAYER OUT_DIR

Runs tools/demo/run_demo.py (which starts and stops the local game server) on a copy of
examples/demo, then checks: the exit code; that the account holds the lines of expected_account.txt
in that order; that the captures and the contact sheet decode and are not blank; that the WAV
holds sound; and that the trace holds frames, cutscenes, their items, timers and tasks.
"""
import json
import os
import struct
import subprocess
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
import pngio  # noqa: E402

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)
    return ok


def strip_time(line):
    # "[  1.033 s] turn 1: ..." -> "turn 1: ..."
    return line.split("] ", 1)[1] if line.startswith("[") and "] " in line else line


def check_account(account):
    with open(os.path.join(HERE, "expected_account.txt")) as f:
        expected = [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]
    events = [strip_time(l.rstrip("\n")) for l in account]
    at = 0
    for want in expected:
        found = next((i for i in range(at, len(events)) if want in events[i]), None)
        if not check(found is not None, "account line, in order: " + want):
            return
        at = found + 1


def check_pictures(captures, sheet):
    names = sorted(n for n in os.listdir(captures) if n.endswith(".png"))
    check(len(names) >= 20, "at least 20 captures (%d)" % len(names))
    # Every capture must be a whole PNG; a spread of them is decoded pixel by pixel.
    for name in names:
        with open(os.path.join(captures, name), "rb") as f:
            blob = f.read()
        if blob[:8] != pngio.SIGNATURE:
            check(False, name + " is a PNG file")
    step = max(1, len(names) // 6)
    for name in names[::step] + [None]:
        path = sheet if name is None else os.path.join(captures, name)
        label = "contact sheet" if name is None else name
        try:
            w, h, px = pngio.read(path)
        except (pngio.PngError, OSError) as e:
            check(False, "%s decodes (%s)" % (label, e))
            continue
        colours, spread = pngio.stats(w, h, px)
        check(colours >= 8 and spread >= 100,
              "%s (%dx%d) is a picture, not a blank: %d colours, brightness spread %d" % (label, w, h, colours, spread))


def check_wav(path):
    with wave.open(path) as w:
        rate, channels, width, n = w.getframerate(), w.getnchannels(), w.getsampwidth(), w.getnframes()
        data = w.readframes(n)
    check(width == 2, "the mix is 16-bit PCM")
    seconds = n / float(rate)
    check(seconds >= 8, "the mix lasts the battle: %.1f s" % seconds)
    samples = struct.unpack("<%dh" % (len(data) // 2), data)
    peak = max(abs(s) for s in samples) if samples else 0
    # Loud frames: the music and the effects, not a click.
    loud = sum(1 for s in samples[::channels * 50] if abs(s) > 500)
    check(peak > 2000 and loud > rate // 50, "the mix is not silent: peak %d, %d loud samples" % (peak, loud))


def check_trace(path):
    with open(path) as f:
        trace = json.load(f)
    events = trace["traceEvents"] if isinstance(trace, dict) else trace
    cats = {}
    for e in events:
        cats.setdefault(e.get("cat"), []).append(e.get("name"))
    check(len(cats.get("frame", [])) >= 300, "the trace has the frames (%d)" % len(cats.get("frame", [])))
    check(sorted(set(cats.get("cutscene", []))) == ["StarfallCharge", "StarfallStrike", "Strike"],
          "the trace has the cutscenes: %s" % sorted(set(cats.get("cutscene", []))))
    items = set(cats.get("cutscene item", []))
    check({"flash", "impact", "push in", "hit 1", "dim the foes", "swing", "fall", "back to idle",
           "draw the foes in"} <= items,
          "the trace has the cutscene items")
    check({"first turn", "next turn", "upload the result"} <= set(cats.get("timer", [])), "the trace has the timers")
    check(len(cats.get("task", [])) >= 1, "the trace has the background tasks")


def main():
    player, out = sys.argv[1], sys.argv[2]
    # 1/50 s frames keep the run short under the sanitizers; every 10th frame is captured.
    cmd = [sys.executable, os.path.join(ROOT, "tools", "demo", "run_demo.py"), "--player", player, "--out", out,
           "--dt", "0.02", "--screen", "640x360", "--every", "10", "--copy-content", "--quiet"]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, text=True, timeout=240)
    sys.stdout.write(run.stdout)
    check(run.returncode == 0, "the demo exits with 0 (got %d)" % run.returncode)
    check_account(run.stdout.splitlines(True))
    try:
        check_pictures(os.path.join(out, "captures"), os.path.join(out, "contact_sheet.png"))
        check_wav(os.path.join(out, "demo.wav"))
        check_trace(os.path.join(out, "trace.json"))
    except (OSError, ValueError, KeyError, wave.Error, struct.error) as e:
        check(False, "the outputs are readable (%s)" % e)
    if failures:
        print("%d check(s) failed" % len(failures))
        log = os.path.join(out, "player.log")
        if os.path.exists(log):
            print("--- player log ---")
            with open(log) as f:
                sys.stdout.write(f.read()[-4000:])
        return 1
    print("all demo checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
