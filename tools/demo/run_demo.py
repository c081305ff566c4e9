#!/usr/bin/env python3
"""Plays the demo: starts the local game server, runs orvel-player on the demo content, makes the
contact sheet of the captures and stops the server.

    python3 tools/demo/run_demo.py --player build/release/bin/orvel-player --out build/release/out
                                   [--content examples/demo] [--dt 0.016666] [--screen 960x540]
                                   [--every 15] [--copy-content] [--quiet]

Writes under OUT: account.txt (the demo's account of events), captures/frame_NNNNNN.png,
contact_sheet.png, demo.wav (the audio mix), trace.json (trace events) and player.log (the
player's log). The exit code is the player's; 1 when the server or the sheet could not be made.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def start_server(out):
    port_file = os.path.join(out, "server.port")
    if os.path.exists(port_file):
        os.remove(port_file)
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "server.py"), port_file, "--lifetime", "600"],
                              stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        if os.path.exists(port_file):
            with open(port_file) as f:
                return server, int(f.read().strip())
        if server.poll() is not None:
            raise RuntimeError("the game server exited with %d before listening" % server.returncode)
        time.sleep(0.05)
    server.kill()
    raise RuntimeError("the game server did not start listening within 15 s")


def stop_server(server):
    if server.poll() is None:
        server.terminate()
        try:
            server.wait(5)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()


def contact_sheet(captures, path, columns=4, thumb_width=320, limit=16):
    """Up to `limit` captures spread over the run, scaled down into a grid with thin borders."""
    names = sorted(n for n in os.listdir(captures) if n.endswith(".png"))
    if not names:
        raise RuntimeError("no captures in " + captures)
    if len(names) > limit:
        names = [names[round(i * (len(names) - 1) / (limit - 1))] for i in range(limit)]
    thumbs = []
    for name in names:
        w, h, px = pngio.read(os.path.join(captures, name))
        tw = min(thumb_width, w)
        th = max(1, h * tw // w)
        small = bytearray(tw * th * 4)
        for y in range(th):
            row = (y * h // th) * w
            for x in range(tw):
                i = (row + x * w // tw) * 4
                j = (y * tw + x) * 4
                small[j:j + 4] = px[i:i + 4]
        thumbs.append((tw, th, small))
    gap = 4
    tw = max(t[0] for t in thumbs)
    th = max(t[1] for t in thumbs)
    rows = (len(thumbs) + columns - 1) // columns
    width = columns * tw + (columns + 1) * gap
    height = rows * th + (rows + 1) * gap
    sheet = bytearray(b"\x20\x20\x28\xff" * (width * height))
    for k, (w, h, px) in enumerate(thumbs):
        ox = gap + (k % columns) * (tw + gap)
        oy = gap + (k // columns) * (th + gap)
        for y in range(h):
            start = ((oy + y) * width + ox) * 4
            sheet[start:start + w * 4] = px[y * w * 4:(y + 1) * w * 4]
    pngio.write(path, width, height, sheet)
    return len(thumbs)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--player", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--content", default=os.path.join(HERE, "..", "..", "examples", "demo"))
    ap.add_argument("--dt", default=None, help="frame length in seconds (the player's default: 1/60)")
    ap.add_argument("--screen", default="960x540")
    ap.add_argument("--every", default="15", help="capture every N frames")
    ap.add_argument("--copy-content", action="store_true",
                    help="play a copy of the content inside OUT (runs in parallel keep their own saves)")
    ap.add_argument("--quiet", action="store_true", help="only the account on stdout")
    args = ap.parse_args()

    out = os.path.abspath(args.out)
    captures = os.path.join(out, "captures")
    shutil.rmtree(captures, ignore_errors=True)
    os.makedirs(captures, exist_ok=True)
    content = os.path.abspath(args.content)
    if args.copy_content:
        copy = os.path.join(out, "content")
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(content, copy, ignore=shutil.ignore_patterns("write"))
        content = copy

    try:
        server, port = start_server(out)
    except RuntimeError as e:
        print("run_demo: %s" % e, file=sys.stderr)
        return 1
    try:
        env = dict(os.environ, ORVEL_DEMO_SERVER="http://127.0.0.1:%d" % port)
        cmd = [os.path.abspath(args.player), "--content", content, "--screen", args.screen,
               "--capture", captures, "--every", str(args.every),
               "--audio-out", os.path.join(out, "demo.wav"), "--trace", os.path.join(out, "trace.json")]
        if args.dt:
            cmd += ["--dt", str(args.dt)]
        if not args.quiet:
            print("run_demo: game server on 127.0.0.1:%d; playing %s" % (port, content))
        with open(os.path.join(out, "account.txt"), "w") as account, \
                open(os.path.join(out, "player.log"), "w") as log:
            player = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=log, text=True,
                                      stdin=subprocess.DEVNULL)
            for line in player.stdout:
                account.write(line)
                sys.stdout.write(line)
                sys.stdout.flush()
            code = player.wait()
    finally:
        stop_server(server)

    try:
        count = contact_sheet(captures, os.path.join(out, "contact_sheet.png"))
    except (RuntimeError, pngio.PngError, OSError) as e:
        print("run_demo: no contact sheet: %s" % e, file=sys.stderr)
        return code or 1
    if not args.quiet:
        shots = len([n for n in os.listdir(captures) if n.endswith(".png")])
        print("run_demo: player exit code %d; wrote under %s:" % (code, out))
        print("  account.txt, captures/ (%d PNG), contact_sheet.png (%d of them), demo.wav, trace.json, player.log"
              % (shots, count))
    return code


if __name__ == "__main__":
    sys.exit(main())
