#!/usr/bin/env python3
"""Synthesises the demo's music loop and sound effects as 16 kHz mono WAV files.

    python3 tools/demo/make_sounds.py [OUT_DIR]     (default: examples/demo/sounds)

Deterministic (a fixed noise seed); the outputs are committed with it.
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 16000


def save(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / (release * RATE)) if release > 0 else 1.0
    return a * r


def note(freq, seconds, volume=0.3, shape="square"):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        phase = (i * freq / RATE) % 1.0
        v = (1 if phase < 0.5 else -1) if shape == "square" else math.sin(2 * math.pi * phase)
        out.append(v * volume * envelope(i, n, 0.005, min(0.08, seconds / 2)))
    return out


def music():
    # Four bars of a marching tune over a bass line, looped by the scripts.
    melody = [392, 440, 494, 523, 494, 440, 392, 330, 349, 392, 440, 392, 349, 330, 294, 330]
    bass = [98, 98, 131, 131, 110, 110, 98, 98]
    beat = 0.25
    lead = []
    for f in melody:
        lead += note(f, beat, 0.12, "square")
    low = []
    for f in bass:
        low += note(f, beat * 2, 0.18, "sine")
    return [a + b for a, b in zip(lead, low)]


def sweep(f0, f1, seconds, volume):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += f / RATE
        out.append(math.sin(2 * math.pi * phase) * volume * envelope(i, n, 0.02, 0.1))
    return out


def noise(seconds, volume, decay, rng, low=0.0):
    n = int(seconds * RATE)
    out, prev = [], 0.0
    for i in range(n):
        prev = prev * low + rng.uniform(-1, 1) * (1 - low)
        out.append(prev * volume * math.exp(-decay * i / RATE))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "examples", "demo", "sounds")
    os.makedirs(out, exist_ok=True)
    rng = random.Random(15)
    save(os.path.join(out, "march.wav"), music())
    save(os.path.join(out, "charge.wav"), sweep(220, 880, 0.8, 0.5))
    save(os.path.join(out, "whoosh.wav"), noise(0.5, 0.6, 4, rng, 0.6))
    boom = noise(0.9, 0.9, 5, rng, 0.92)
    save(os.path.join(out, "boom.wav"), [b + s for b, s in zip(boom, sweep(90, 40, 0.9, 0.5))])
    save(os.path.join(out, "thud.wav"), [b + s for b, s in zip(noise(0.35, 0.7, 12, rng, 0.85), sweep(120, 60, 0.35, 0.6))])
    fanfare = []
    for f, d in ((523, 0.15), (659, 0.15), (784, 0.15), (1047, 0.5)):
        fanfare += note(f, d, 0.25, "square")
    save(os.path.join(out, "fanfare.wav"), fanfare)


if __name__ == "__main__":
    main()
