#!/usr/bin/env python3
"""The demo's little game server, on loopback only.

    python3 tools/demo/server.py PORT_FILE [--lifetime SECONDS]

Binds 127.0.0.1 on a free port, writes the port to PORT_FILE (atomically, once listening) and
serves until killed or until its lifetime (default 300 s) runs out, so a forgotten server never
outlives the run that started it.

    GET  /hello            {"server": "orvel demo", "season": ...}
    POST /battle/result    form fields battle, winner, turns, damage -> a JSON verdict with rewards
    GET  /leaderboard      the leaderboard rows, including results posted in this run
"""
import json
import os
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LEADERS = [
    {"name": "Aster", "score": 1820},
    {"name": "Brin", "score": 1640},
    {"name": "Corvo", "score": 1505},
    {"name": "Dalia", "score": 1390},
    {"name": "Eskel", "score": 1260},
    {"name": "Fenna", "score": 1100},
    {"name": "Gorm", "score": 980},
    {"name": "Hale", "score": 870},
    {"name": "Iris", "score": 760},
    {"name": "Joss", "score": 640},
    {"name": "Kell", "score": 520},
    {"name": "Lune", "score": 410},
]


class Handler(BaseHTTPRequestHandler):
    server_version = "OrvelDemo/1"
    results = []
    lock = threading.Lock()

    def log_message(self, fmt, *args):  # the player's account is the readable log; keep stderr quiet
        pass

    def reply(self, code, payload):
        body = json.dumps(payload, separators=(",", ":")).encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/hello":
            self.reply(200, {"server": "orvel demo", "season": 3})
        elif self.path == "/leaderboard":
            with self.lock:
                rows = LEADERS + [{"name": r["name"], "score": r["score"]} for r in self.results]
            rows.sort(key=lambda r: -r["score"])
            self.reply(200, {"rows": rows})
        else:
            self.reply(404, {"error": "no such page"})

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length > 65536:
            self.reply(413, {"error": "too large"})
            return
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8", "replace"))
        if self.path != "/battle/result":
            self.reply(404, {"error": "no such page"})
            return
        try:
            winner = form["winner"][0]
            turns = int(form["turns"][0])
            damage = int(form["damage"][0])
        except (KeyError, ValueError, IndexError):
            self.reply(400, {"error": "winner, turns and damage are needed"})
            return
        score = damage + max(0, 10 - turns) * 20 if winner == "Friend" else damage // 2
        with self.lock:
            self.results.append({"name": "You", "score": score})
            rank = 1 + sum(1 for r in LEADERS if r["score"] > score)
        self.reply(200, {"accepted": True, "score": score, "rank": rank,
                         "rewards": ["gold x%d" % (score // 10), "star shard x%d" % max(1, 4 - turns)]})


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: server.py PORT_FILE [--lifetime SECONDS]")
    port_file = sys.argv[1]
    lifetime = 300.0
    if "--lifetime" in sys.argv:
        lifetime = float(sys.argv[sys.argv.index("--lifetime") + 1])
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    tmp = port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(tmp, port_file)
    timer = threading.Timer(lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
