#!/usr/bin/env python3
"""The frame benchmark's tables from one run of Tools/bench.sh: the counted instructions of the game
and the fair peer (callgrind's dumps of RaFrame_bench's count mode) and, when given, the wall-time
runs with one rasterizer thread and with llvmpipe's default threads (Google Benchmark's JSON)."""
import argparse
import glob
import json
import os
import re
import subprocess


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
                elif line.startswith("summary:") or (line.startswith("totals:") and total is None):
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


def grid_instructions(path):
    """The scene grid's own instructions (its functions' exclusive counts) in a dump."""
    try:
        out = subprocess.run(["callgrind_annotate", "--threshold=100", path], capture_output=True, text=True).stdout
    except OSError:
        return None
    total = 0
    for line in out.splitlines():
        if "RaCSceneGrid::" in line:
            m = re.match(r"\s*([\d,]+)", line)
            if m:
                total += int(m.group(1).replace(",", ""))
    return total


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
    args = parser.parse_args()

    counts = read_dumps(args.dumps)
    frames, draws = read_log(args.log)

    def per_frame(name):
        if name not in counts or not frames.get(name):
            return None
        return counts[name][0] / frames[name]

    one, wall = read_wall(args.wall_one), read_wall(args.wall)
    crowds = sorted({int(n.split("/")[1]) for n in counts if n.startswith("game/")} |
                    {int(n.split("/")[1]) for n in list(one) + list(wall) if n.startswith("BM_GameFrame/")})
    if args.load:
        print(f"Load average at the runs' starts and ends: {args.load}\n")

    def ratio(a, b):
        return fmt(a / b) if a and b else "-"

    def mega(v):
        return fmt(v / 1e6, 4) + " M" if v else "-"

    print("Counted instructions a frame (callgrind, all drawing on the frame thread):\n")
    print("| N | game | fair peer | game / peer | fair peer, fixed-function batches | game / that peer |"
          " OpenGL draws a frame: game / peer / fixed-function peer |")
    print("|---|---|---|---|---|---|---|")
    for n in crowds:
        g, p, f = per_frame(f"game/{n}"), per_frame(f"peer/{n}"), per_frame(f"fixed/{n}")
        print(f"| {n} | {mega(g)} | {mega(p)} | {ratio(g, p)} | {mega(f)} | {ratio(g, f)} | "
              f"{draws.get(f'game/{n}', '-')} / {draws.get(f'peer/{n}', '-')} / {draws.get(f'fixed/{n}', '-')} |")

    def ms(row):
        v = row.get("wall_ms")
        return fmt(v) + " ms" if v else "-"

    def get(rows, name, n):
        return rows.get(f"{name}/{n}", {})

    for title, rows in (("one rasterizer thread (LP_NUM_THREADS=1)", one), ("llvmpipe's default threads", wall)):
        if not rows:
            continue
        print(f"\nWall time a frame, {title}; in brackets the share of frames in which the frame thread"
              " waited; the frame thread's processor time; frames per second:\n")
        print("| N | game | fair peer | game / peer | fair peer, fixed-function | game / that peer | box-only peer |"
              " frame thread: game / peer | fps: game / peer |")
        print("|---|---|---|---|---|---|---|---|---|")
        for n in crowds:
            g, p = get(rows, "BM_GameFrame", n), get(rows, "BM_PeerFrame_Fair", n)
            f, b = get(rows, "BM_PeerFrame_FairFixedFunction", n), get(rows, "BM_PeerFrame_OneCallPerBox", n)

            def waited(r):
                return f" ({r['waited'] * 100:.0f}%)" if "waited" in r else ""

            print(f"| {n} | {ms(g)}{waited(g)} | {ms(p)}{waited(p)} | {ratio(g.get('wall_ms'), p.get('wall_ms'))} | "
                  f"{ms(f)}{waited(f)} | {ratio(g.get('wall_ms'), f.get('wall_ms'))} | {ms(b)} | "
                  f"{fmt(g.get('cpu_ms'))} / {fmt(p.get('cpu_ms'))} ms | {fmt(g.get('fps'))} / {fmt(p.get('fps'))} |")
    g2, p2, g5, p5 = per_frame("game/200"), per_frame("peer/200"), per_frame("game/500"), per_frame("peer/500")
    if g2 and g5 and p2 and p5:
        gs, ps = (g5 - g2) / 300, (p5 - p2) / 300
        print(f"\nInstructions a drawn box adds (N = 200 to 500): game {gs:,.0f}, fair peer {ps:,.0f}, "
              f"game / peer {gs / ps:.3g}")
        f2, f5 = per_frame("fixed/200"), per_frame("fixed/500")
        if f2 and f5:
            fs = (f5 - f2) / 300
            print(f"Beside the fixed-function peer: {fs:,.0f} a box, game / that peer {gs / fs:.3g}")
    steps = sorted(int(n.split("/")[1]) for n in counts if n.startswith("step/"))
    if steps:
        print("\n| N | frame step, instructions a frame | per character | scene grid's own, a frame | per character |")
        print("|---|---|---|---|---|")
        for n in steps:
            s = per_frame(f"step/{n}")
            grid = grid_instructions(counts[f"step/{n}"][1])
            gpf = grid / frames[f"step/{n}"] if grid is not None else None
            print(f"| {n} | {fmt(s / 1e6, 4)} M | {fmt(s / n if n else None, 4)} | "
                  f"{fmt(gpf / 1e3, 4) + ' k' if gpf is not None else '-'} | "
                  f"{fmt(gpf / n if n and gpf is not None else None, 4)} |")
    if wall:
        rows = [(n, r) for n, r in wall.items() if n.startswith("BM_GameStep/")]
        for name, r in sorted(rows, key=lambda x: int(x[0].split("/")[1])):
            print(f"\n{name}: step {fmt(r.get('step_ms'))} ms, per character over N = 0 "
                  f"{fmt(r.get('step_us_per_char'))} us", end="")
        if rows:
            print()
        for n in crowds:
            r = wall.get(f"BM_GameFrame/{n}", {})
            if "step_us_per_char" in r:
                print(f"BM_GameFrame/{n}: step {fmt(r.get('step_ms'))} ms, per character over N = 0 "
                      f"{fmt(r.get('step_us_per_char'))} us; resident {fmt(r.get('rss_MiB'))} MiB")


if __name__ == "__main__":
    main()
