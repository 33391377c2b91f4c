#!/usr/bin/env python3
"""The frame benchmark's table from one run of Tools/bench.sh: the counted instructions of the game
and the fair peer and of the frame step (callgrind's dumps of RaFrame_bench's count mode) and, when
given, the wall-time runs with one rasterizer thread and with llvmpipe's default threads (Google
Benchmark's JSON), with the machine and its load."""
import argparse
import glob
import json
import os
import re


def read_dumps(folder):
    """Instructions of each named dump (game/N, peer/N, step/N)."""
    counts = {}
    for path in glob.glob(os.path.join(folder, "callgrind.out*")):
        name, total = None, None
        with open(path, errors="replace") as dump:
            for line in dump:
                prefix = "desc: Trigger: Client Request: "
                if line.startswith(prefix):
                    name = line[len(prefix):].strip()
                # The sum of the dump's costs: a dump taken after its counts were zeroed can carry
                # a summary line that wrapped below zero.
                elif line.startswith("totals:"):
                    total = int(line.split()[1])
        if name and total is not None:
            counts[name] = (total, path)
    return counts


def read_log(path):
    """Frames and OpenGL draws a frame of each dump, from the count mode's lines."""
    frames, draws = {}, {}
    with open(path) as log:
        for line in log:
            m = re.match(r"count (\S+) frames (\d+) draws (\d+)", line)
            if m:
                frames[m.group(1)] = int(m.group(2))
                draws[m.group(1)] = int(m.group(3))
    return frames, draws


def read_wall(path):
    """Medians of each benchmark's repetitions: wall ms and the counters."""
    if not path or not os.path.exists(path):
        return {}
    with open(path) as f:
        data = json.load(f)
    rows = {}
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name", "median") != "median" or b.get("error_occurred"):
            continue
        name = b["run_name"] if "run_name" in b else b["name"]
        name = name.replace("/real_time", "").replace("/manual_time", "")
        unit = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b.get("time_unit", "ns")]
        rows[name] = dict(b, wall_ms=b["real_time"] * unit)
    return rows


def fmt(value, digits=3):
    if value is None:
        return "-"
    return f"{value:.{digits}g}" if abs(value) < 1000 else f"{value:,.0f}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dumps", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--wall-one", help="JSON of the run with LP_NUM_THREADS=1")
    parser.add_argument("--wall", help="JSON of the run with llvmpipe's default threads")
    parser.add_argument("--load", default="")
    parser.add_argument("--machine", default="")
    args = parser.parse_args()

    counts = read_dumps(args.dumps)
    frames, draws = read_log(args.log)

    def per_frame(name):
        if name not in counts or not frames.get(name):
            return None
        return counts[name][0] / frames[name]

    one, wall = read_wall(args.wall_one), read_wall(args.wall)
    crowds = sorted({int(n.split("/")[1]) for n in counts if n.startswith(("game/", "step/"))} |
                    {int(n.split("/")[1]) for n in list(one) + list(wall) if n.startswith("BM_GameFrame/")})
    if args.machine:
        print(f"Machine: {args.machine}")
    if args.load:
        print(f"Load average (1, 5 and 15 minutes) at the start of each part of the run and at its end: {args.load}")
    if args.machine or args.load:
        print()

    def ratio(a, b):
        return fmt(a / b) if a and b else "-"

    def mega(v):
        return fmt(v / 1e6, 4) + " M" if v else "-"

    def wall_pair(rows, n):
        g, p = rows.get(f"BM_GameFrame/{n}", {}).get("wall_ms"), rows.get(f"BM_PeerFrame_Fair/{n}", {}).get("wall_ms")
        if not g and not p:
            return "-"
        return f"{fmt(g)} / {fmt(p)} ms ({ratio(g, p)})"

    step200 = per_frame("step/200")
    print("| N | instructions a frame: game / fair peer (ratio) | OpenGL draws a frame: game / fair peer /"
          " fixed-function peer | wall, one rasterizer thread: game / fair peer (ratio) | wall, default threads:"
          " game / fair peer (ratio) | frame step: instructions a character (to N = 200) |")
    print("|---|---|---|---|---|---|")
    for n in crowds:
        g, p = per_frame(f"game/{n}"), per_frame(f"peer/{n}")
        counted = f"{mega(g)} / {mega(p)} ({ratio(g, p)})" if g or p else "-"
        drawn = (f"{draws.get(f'game/{n}', '-')} / {draws.get(f'peer/{n}', '-')} / {draws.get(f'fixed/{n}', '-')}"
                 if f"game/{n}" in draws else "-")
        s = per_frame(f"step/{n}")
        step = f"{fmt(s / n, 4)} ({ratio(s / n, step200 / 200 if step200 else None)})" if s and n else "-"
        print(f"| {n} | {counted} | {drawn} | {wall_pair(one, n)} | {wall_pair(wall, n)} | {step} |")
    g2, p2, g5, p5 = per_frame("game/200"), per_frame("peer/200"), per_frame("game/500"), per_frame("peer/500")
    if g2 and g5 and p2 and p5:
        gs, ps = (g5 - g2) / 300, (p5 - p2) / 300
        print(f"\nInstructions a drawn box adds (N = 200 to 500): game {gs:,.0f}, fair peer {ps:,.0f}, "
              f"game / peer {gs / ps:.3g}")


if __name__ == "__main__":
    main()
