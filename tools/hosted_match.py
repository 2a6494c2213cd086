#!/usr/bin/env python3
"""How long a hosted network game lasts: one copy of the game hosts, a second
joins it over loopback, and neither person touches a key.

Each copy runs headless from a folder of its own (links to the repository's
data, its own Logs/), with its own XDG_CONFIG_HOME (the user's settings) and
XDG_RUNTIME_DIR (the single-instance lock). The host's autoplay
(VUMBA_AUTOPLAY=host) chooses network play and the level in the start menu;
the joiner's (VUMBA_AUTOPLAY=join) chooses the other side in the join menu and
joins. With --tutorial off both users' settings say "skiptutorial = 1", as
the options menu saves it; with --tutorial on they have no settings file, as
a new user.

It waits for the host's "team N won after S s of play" line (S is game time)
or the wall-clock cap, copies the host's Logs/actors.txt and match.txt (the
score, the flags and every player with its bot's goal and machines) every
--snapshot seconds into timeline.txt, and prints one summary line:

  level=0 tutorial=off result=won winner=1 game_s=412 wall_s=431 teams=host:0,join:1

Run from the repository root, after building the Release game:

  cmake -S . -B build/rel -DCMAKE_BUILD_TYPE=Release -DVUMBA_TESTS=OFF
  cmake --build build/rel -j4 --target vumba
  tools/hosted_match.py --level 2 --tutorial off --slot 1 --out /tmp/hosted/l2

Runs started at the same time need different --slot values (each pair of
copies binds its own two loopback addresses, 127.0.<slot>.1 and .2).

  tools/hosted_match.py --timeline /tmp/hosted/l2/timeline.txt [SECONDS]

reads a run's timeline: each minute the score, the host's mean frame length
over the last SECONDS (60), the flags away from home and the bots that stood
still (within one unit) for those SECONDS, with their goals and machines.
"""
import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time


def mirror(repo, folder):
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(repo):
        if name in ("Logs", "build", ".git"):
            continue
        os.symlink(os.path.join(repo, name), os.path.join(folder, name))


def free_port(address):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind((address, 0))
        return probe.getsockname()[1]


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def start(exe, folder, output, role, address, announce_to, port, tutorial, extra):
    config = folder + "-config"
    runtime = folder + "-run"
    os.makedirs(os.path.join(config, "Vumba"), exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    if tutorial == "off":
        with open(os.path.join(config, "Vumba", "UserConfig.ini"), "w") as f:
            f.write("[UserConfig]\nskiptutorial = 1\n")
    env = dict(os.environ)
    env.update({
        "SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy", "ALSOFT_DRIVERS": "null",
        "XDG_CONFIG_HOME": config, "XDG_RUNTIME_DIR": runtime,
        "VUMBA_AUTOPLAY": role, "VUMBA_NET_ADDRESS": address,
        "VUMBA_BROADCAST_ADDRESS": announce_to, "VUMBA_NET_PORT": str(port),
    })
    env.update(extra)
    out = open(output, "w")
    return subprocess.Popen([exe], cwd=folder, env=env, stdout=out, stderr=subprocess.STDOUT,
                            start_new_session=True)


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def read_timeline(path):
    """The timeline's snapshots: (seconds, score, flags, players) each."""
    snapshots = []
    for line in open(path):
        words = line.split()
        if not words:
            continue
        if words[0] == "T":
            snapshots.append({"t": int(words[1]), "score": None, "flags": [], "players": {},
                              "clock": None})
        elif not snapshots:
            continue
        elif words[0] == "clock":
            snapshots[-1]["clock"] = (int(words[1]), int(words[2]))
        elif words[0] == "score":
            snapshots[-1]["score"] = (int(words[1]), int(words[2]))
        elif words[0] == "flag":
            snapshots[-1]["flags"].append(words[1:])
        elif words[0] == "player":
            snapshots[-1]["players"][words[1]] = words[2:]
    return snapshots


def summarize(path, still_for):
    """Per minute: the score, the flags away from home and the bots that
    stood within one unit of one spot for the last `still_for` seconds."""
    snapshots = read_timeline(path)
    for index, snap in enumerate(snapshots):
        if snap["t"] % 60 >= 5 and index != len(snapshots) - 1:
            continue
        away = ["%s:t%s:%s" % (f[0], f[1], ("home", "carried", "dropped", "captured")[int(f[2])])
                for f in snap["flags"] if f[2] != "0"]
        earlier = [s for s in snapshots if snap["t"] - still_for <= s["t"] <= snap["t"]]
        frame = "-"
        if earlier and earlier[0]["clock"] and snap["clock"]:
            ms, count = (snap["clock"][i] - earlier[0]["clock"][i] for i in (0, 1))
            frame = "%.1f" % (ms / count) if count else "-"
        print("t=%4d score=%s frame_ms=%s flags=%s" %
              (snap["t"], snap["score"], frame, " ".join(away) or "-"))
        if not earlier or snap["t"] - earlier[0]["t"] < still_for * 0.9:
            continue
        for actor, now in sorted(snap["players"].items()):
            team, kind, dead, carries, x, y, z = now[:7]
            if kind != "bot":
                continue
            spots = [s["players"].get(actor) for s in earlier]
            if any(p is None or p[2] == "1" for p in spots):
                continue
            if all(abs(float(p[4]) - float(x)) < 1 and abs(float(p[6]) - float(z)) < 1
                   for p in spots):
                print("   still bot %s team %s at (%.1f, %.1f, %.1f) carries=%s %s %s" %
                      (actor, team, float(x), float(y), float(z), carries, now[7], now[8]))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--timeline":
        summarize(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 60)
        return 0
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--level", type=int, required=True, help="0 Meadow ... 4 Quick")
    parser.add_argument("--tutorial", choices=("on", "off"), default="off")
    parser.add_argument("--slot", type=int, default=1, help="1-250, one per run at a time")
    parser.add_argument("--out", required=True, help="folder for the copies and their output")
    parser.add_argument("--exe", default="build/rel/app/vumba")
    parser.add_argument("--cap", type=float, default=1500, help="wall-clock seconds of play")
    parser.add_argument("--snapshot", type=float, default=5)
    args = parser.parse_args()

    repo = os.getcwd()
    exe = os.path.abspath(args.exe)
    if os.path.exists(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)
    host_dir = os.path.join(args.out, "host")
    join_dir = os.path.join(args.out, "join")
    mirror(repo, host_dir)
    mirror(repo, join_dir)
    host_address = "127.0.%d.1" % args.slot
    join_address = "127.0.%d.2" % args.slot
    port = free_port(host_address)
    host_out = os.path.join(args.out, "host.txt")
    join_out = os.path.join(args.out, "join.txt")
    timeline = open(os.path.join(args.out, "timeline.txt"), "w")

    host = start(exe, host_dir, host_out, "host", host_address, join_address, port,
                 args.tutorial, {"VUMBA_AUTOPLAY_LEVEL": str(args.level)})
    join = start(exe, join_dir, join_out, "join", join_address, host_address, port,
                 args.tutorial, {})
    started = None
    last_snapshot = 0.0
    result, winner, game_s = "not-ended", "-", "-"
    launched = time.monotonic()
    try:
        while True:
            time.sleep(0.5)
            now = time.monotonic()
            host_text = read(host_out)
            join_text = read(join_out)
            if started is None:
                if "autoplay: game started" in join_text:
                    started = now
                elif now - launched > 300:
                    result = "no-join"
                    break
            won = re.search(r"autoplay: team (\d+) won after (\d+) s of play", host_text)
            if won:
                result, winner, game_s = "won", won.group(1), won.group(2)
                break
            # An older game says only when the game is over, a second later.
            over = re.search(r"autoplay: game over, winner (\d+)", host_text)
            if over and started is not None:
                result, winner = "won", over.group(1)
                break
            if host.poll() is not None or join.poll() is not None:
                result = "exited"
                break
            if started is not None and now - last_snapshot >= args.snapshot:
                last_snapshot = now
                logs = os.path.join(host_dir, "Logs")
                timeline.write("T %.0f\n" % (now - started))
                timeline.write(read(os.path.join(logs, "actors.txt")))
                timeline.write("M\n" + read(os.path.join(logs, "match.txt")))
                timeline.flush()
            if started is not None and now - started > args.cap:
                break
    finally:
        end = time.monotonic()
        stop(host)
        stop(join)
        for side, folder in (("host", host_dir), ("join", join_dir)):
            logs = os.path.join(folder, "Logs")
            if os.path.isdir(logs):
                shutil.copytree(logs, os.path.join(args.out, side + "-logs"))
    teams = []
    for side, path in (("host", host_out), ("join", join_out)):
        confirmed = re.search(r"player confirmed: actor \d+ team (\d+)", read(path))
        teams.append("%s:%s" % (side, confirmed.group(1) if confirmed else "-"))
    wall = "%.0f" % (end - started) if started is not None else "-"
    codes = "host:%s,join:%s" % (host.returncode, join.returncode)
    print("level=%d tutorial=%s result=%s winner=%s game_s=%s wall_s=%s teams=%s exits=%s" %
          (args.level, args.tutorial, result, winner, game_s, wall, ",".join(teams), codes))
    return 0 if result == "won" else 1


if __name__ == "__main__":
    sys.exit(main())
