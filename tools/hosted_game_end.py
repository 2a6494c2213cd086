#!/usr/bin/env python3
"""Whether the end of hosted games reaches their clients: for each game a
copy of the game hosts on --level (or each level in turn) and a client joins
over loopback: the built game (--client join, VUMBA_AUTOPLAY=join) or a
protocol client that acknowledges only once a second (--client slow,
build/rel/bench/network/slow_ack_client). The host's data is a scratch copy
whose Config.ini says "NumFlags = 1", so the first capture wins; with
--win-after S the host's side captures its flag S game seconds after the
client joined (VUMBA_AUTOPLAY_WIN_AFTER), so a game need not wait for the
bots.

After the host's victory it waits up to --wait seconds for the client to
report the game over, and prints one line per game:

  game=3 level=2 client=slow result=gameover winner=1 after_victory_ms=3012 host_closing="Client 0 has its game's end, acknowledged after 987 ms"

result is "gameover" (the record arrived), "ended-without-record" (a real
client ended its game some other way), "timeout" (the client gave the host
up, or nothing came within --wait), "no-victory" or "no-join". Run from the
repository root after building the Release game and the client:

  cmake --build build/rel -j4 --target vumba slow_ack_client
  tools/hosted_game_end.py --client slow --games 4 --slot 3 --out /tmp/end/s3

Runs at the same time need different --slot values (127.0.<slot>.1 hosts,
.2 or .3 joins).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hosted_match import free_port, mirror, read, start, stop  # noqa: E402


def scratch_host_data(repo, folder):
    mirror(repo, folder)
    config = os.path.join(folder, "Config")
    os.remove(config)
    os.makedirs(config)
    for name in os.listdir(os.path.join(repo, "Config")):
        if name != "Config.ini":
            os.symlink(os.path.join(repo, "Config", name), os.path.join(config, name))
    with open(os.path.join(repo, "Config", "Config.ini")) as shipped, \
            open(os.path.join(config, "Config.ini"), "w") as scratch:
        for line in shipped:
            scratch.write("NumFlags = 1\n" if line.startswith("NumFlags") else line)


def closing_rows(log):
    return re.findall(r"Client \d+ (?:has its game's end|gave no ack|started again)[^<]*", log)


def one_game(args, index, level, repo):
    out = os.path.join(args.out, "game%02d" % index)
    if os.path.exists(out):
        shutil.rmtree(out)
    os.makedirs(out)
    host_dir = os.path.join(out, "host")
    scratch_host_data(repo, host_dir)
    host_address = "127.0.%d.1" % args.slot
    client_address = "127.0.%d.%d" % (args.slot, 2 if args.client == "join" else 3)
    port = free_port(host_address)
    host_out = os.path.join(out, "host.txt")
    client_out = os.path.join(out, "client.txt")
    host_env = {"VUMBA_AUTOPLAY_LEVEL": str(level)}
    if args.win_after > 0:
        host_env["VUMBA_AUTOPLAY_WIN_AFTER"] = str(args.win_after)
    host = start(os.path.abspath(args.exe), host_dir, host_out, "host", host_address,
                 client_address, port, "off", host_env)
    if args.client == "join":
        join_dir = os.path.join(out, "join")
        mirror(repo, join_dir)
        client = start(os.path.abspath(args.exe), join_dir, client_out, "join", client_address,
                       host_address, port, "off", {})
    else:
        with open(client_out, "w") as sink:
            client = subprocess.Popen(
                [os.path.abspath(args.slow), "--host", host_address, "--port", str(port),
                 "--bind", client_address, "--max-s", str(int(args.cap))],
                stdout=sink, stderr=subprocess.STDOUT, start_new_session=True)
    result, winner, after = "no-join", "-", "-"
    launched = time.monotonic()
    victory_at = None
    try:
        while True:
            time.sleep(0.25)
            now = time.monotonic()
            host_text, client_text = read(host_out), read(client_out)
            joined = ("autoplay: game started" in client_text or "game started" in client_text)
            if not joined and now - launched > 300:
                break
            if victory_at is None and re.search(r"autoplay: team \d+ won", host_text):
                victory_at = now
            if args.client == "join":
                over = re.search(r"autoplay: game over, winner (\d+)", client_text)
                if over:
                    log = read(os.path.join(join_dir, "Logs", "networkingLog.html"))
                    gave_up = re.search(r"Host (silent|gone|not acknowledging)", log)
                    result = "gameover"
                    if gave_up:
                        result = "ended-without-record" if gave_up.group(1) == "gone" else "timeout"
                    winner = over.group(1)
                    after = "%.0f" % ((now - victory_at) * 1000) if victory_at else "-"
                    break
            else:
                over = re.search(r"game over (\d+) after_victory_ms (\d+)", client_text)
                if over:
                    result, winner, after = "gameover", over.group(1), over.group(2)
                    break
                if "host silent" in client_text:
                    result = "timeout"
                    break
            if joined and victory_at is None and now - launched > args.cap:
                result = "no-victory"
                break
            if victory_at is not None and now - victory_at > args.wait:
                result = "timeout"
                break
            if host.poll() is not None or client.poll() is not None:
                result = "exited"
                break
        # The host's closing rows come once the client acknowledged.
        time.sleep(args.linger)
    finally:
        stop(host)
        stop(client)
    host_log = read(os.path.join(host_dir, "Logs", "networkingLog.html"))
    rows = closing_rows(host_log)
    print('game=%d level=%d client=%s result=%s winner=%s after_victory_ms=%s host_closing="%s"'
          % (index, level, args.client, result, winner, after, "; ".join(rows) or "-"))
    sys.stdout.flush()
    return result == "gameover"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--client", choices=("join", "slow"), required=True)
    parser.add_argument("--level", type=int, default=-1, help="0-4; default each in turn")
    parser.add_argument("--first-level", type=int, default=0)
    parser.add_argument("--games", type=int, default=5)
    parser.add_argument("--slot", type=int, default=1, help="1-250, one per run at a time")
    parser.add_argument("--out", required=True)
    parser.add_argument("--exe", default="build/rel/app/vumba")
    parser.add_argument("--slow", default="build/rel/bench/network/slow_ack_client")
    parser.add_argument("--cap", type=float, default=900, help="wall seconds to a victory")
    parser.add_argument("--wait", type=float, default=20, help="seconds after the victory")
    parser.add_argument("--linger", type=float, default=6,
                        help="seconds the host runs on after the client's game over")
    parser.add_argument("--win-after", type=int, default=0,
                        help="the host's side captures every flag this many game seconds after "
                             "the client joined (VUMBA_AUTOPLAY_WIN_AFTER); 0: the bots play")
    args = parser.parse_args()
    repo = os.getcwd()
    os.makedirs(args.out, exist_ok=True)
    good = 0
    for index in range(args.games):
        level = args.level if args.level >= 0 else (args.first_level + index) % 5
        good += one_game(args, index, level, repo)
    print("client=%s games=%d gameover=%d" % (args.client, args.games, good))
    return 0 if good == args.games else 1


if __name__ == "__main__":
    sys.exit(main())
