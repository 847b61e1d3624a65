#!/usr/bin/env python3
"""Plays Arcade levels with the game's own auto-player and reports how they go.

    levelreport.py [--game PATH] [--levels 1-297] [--seeds 10] [--jobs 6] [--pace 1.0]
                   [--csv FILE] [--plot FILE] [--maps DIR]

Each (level, seed) is one headless run of `gemfall --level L --seed S --autoplay --report` in a
fresh data folder. The CSV holds one row per run; the plot shows the win rate and mean time left
per level against the time limit and what each level's map holds; the summary printed at the end
gives one line per block of ten levels, and the checks the difficulty curve is held to.
The plot needs matplotlib (Debian: python3-matplotlib); without it only the CSV and the summary
are written.
"""

import argparse
import concurrent.futures as cf
import csv
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
# The clock and the map names come from the level generator, which mirrors the game's.
sys.path.insert(0, os.path.join(ROOT, "tools", "levelgen"))
from levelgen import level_name, time_limit  # noqa: E402
LEVELS_PER_WORLD = 99
FIELDS = ["level", "seed", "won", "timeLeft", "score", "stars", "moves", "rebuilds", "cellsLeft",
          "starRow", "lossReason", "cpuSeconds"]


def map_content(maps_dir, level):
    """Cells, layers and overlays of a level's map file."""
    with open(os.path.join(maps_dir, level_name(level) + ".txt"), encoding="utf-8") as f:
        codes = [int(t) for t in f.read().split()][:63]
    cells = [c for c in codes if c > 0]
    return {"cells": len(cells), "layers": sum(c // 10 if c > 9 else c for c in cells),
            "overlays": sum(1 for c in cells if c > 10)}


def parse_levels(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        lo, hi = int(a), int(b or a)
        if not (1 <= lo <= hi <= 3 * LEVELS_PER_WORLD):
            raise SystemExit(f"bad level range {part}")
        out.extend(range(lo, hi + 1))
    return out


def play(game, level, seed, pace):
    """One headless run; its report and the CPU seconds it took."""
    with tempfile.TemporaryDirectory(prefix="levelreport_") as data:
        cmd = [game, "--headless", "--data-dir", data, "--level", str(level), "--seed", str(seed),
               "--autoplay", "--bot-pace", str(pace), "--report", "--log-level", "off"]
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        out = proc.stdout.read()
        proc.stdout.close()
        # Reaped here rather than by subprocess, so the child's own CPU time can be read.
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        cpu = usage.ru_utime + usage.ru_stime
        if proc.returncode != 0:
            raise RuntimeError(f"level {level} seed {seed}: exit {proc.returncode}")
        rep = json.loads(out.strip().splitlines()[-1])
    return rep, cpu


def summarize(rows):
    blocks = {}
    for r in rows:
        blocks.setdefault((r["level"] - 1) // 10, []).append(r)
    out = []
    for b in sorted(blocks):
        rs = blocks[b]
        wins = sum(r["won"] for r in rs)
        left = [r["timeLeft"] for r in rs if r["won"]]
        out.append({"block": b, "first": b * 10 + 1, "last": min(b * 10 + 10, 297),
                    "runs": len(rs), "winRate": wins / len(rs),
                    "meanTimeLeftWon": sum(left) / len(left) if left else 0.0})
    return out


def per_level(rows):
    levels = {}
    for r in rows:
        levels.setdefault(r["level"], []).append(r)
    return {lv: (sum(r["won"] for r in rs) / len(rs),
                 sum(max(0.0, r["timeLeft"]) for r in rs) / len(rs)) for lv, rs in sorted(levels.items())}


def checks(rows):
    """The difficulty curve's rules; each as (name, held, detail)."""
    lv = per_level(rows)
    bl = {b["block"]: b for b in summarize(rows)}
    out = []
    first = [lv[l][0] for l in range(1, 11) if l in lv]
    if first:
        out.append(("levels 1-10 won >= 95%", min(first) >= 0.95 or sum(first) / len(first) >= 0.95,
                    f"{100 * sum(first) / len(first):.0f}%"))
    falls = []
    for b in sorted(bl):
        if b - 1 in bl and bl[b - 1]["winRate"] - bl[b]["winRate"] > 0.10 + 1e-9:
            falls.append(f"{bl[b]['first']}-{bl[b]['last']}")
    out.append(("no block > 10 points below the previous", not falls, ",".join(falls) or "none"))
    easier = []
    for w in (1, 2):
        last = (w * LEVELS_PER_WORLD - 1) // 10
        for b in sorted(bl):
            if bl[b]["first"] > w * LEVELS_PER_WORLD and last in bl and \
                    bl[b]["winRate"] > bl[last]["winRate"] + 0.05 + 1e-9 and bl[b]["first"] <= (w + 1) * LEVELS_PER_WORLD:
                easier.append(f"{bl[b]['first']}-{bl[b]['last']}")
    out.append(("no later-world block easier than the world before's last beyond 5 points", not easier,
                ",".join(easier) or "none"))
    sprint = {l: lv[l][0] for l in lv if l % 10 == 0}
    low = [f"{l}:{100 * w:.0f}%" for l, w in sprint.items() if w < 0.40]
    out.append(("every tenth level won >= 40%", not low, ",".join(low) or "none"))
    if 29 in bl:
        w = bl[29]["winRate"]
        out.append(("last block of world 3 won 30-50%", 0.30 <= w <= 0.50, f"{100 * w:.0f}%"))
    under = [f"{l}:{100 * w:.0f}%" for l, (w, _) in lv.items() if w < 0.25]
    out.append(("no level below 25%", not under, ",".join(under) or "none"))
    return out


def plot(rows, maps_dir, path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is missing (Debian: python3-matplotlib): no plot written", file=sys.stderr)
        return False
    lv = per_level(rows)
    levels = list(lv)
    fig, (a1, a2, a3) = plt.subplots(3, 1, figsize=(14, 10), sharex=True)
    a1.bar(levels, [100 * lv[l][0] for l in levels], width=1.0, color="#4a90d9", label="win rate per level")
    blocks = summarize(rows)
    a1.step([b["first"] for b in blocks] + [blocks[-1]["last"]],
            [100 * b["winRate"] for b in blocks] + [100 * blocks[-1]["winRate"]],
            where="post", color="#d0342c", label="win rate per block of ten")
    a1.set_ylabel("won %")
    a1.set_ylim(0, 105)
    a1.legend(loc="lower left")
    a2.plot(levels, [time_limit(l) for l in levels], color="#888", label="time limit (s)")
    a2.plot(levels, [lv[l][1] for l in levels], color="#2e8b57", label="mean time left (s)")
    a2.set_ylabel("seconds")
    a2.legend(loc="upper right")
    content = {l: map_content(maps_dir, l) for l in levels}
    a3.plot(levels, [content[l]["cells"] for l in levels], label="cells")
    a3.plot(levels, [content[l]["layers"] for l in levels], label="layers")
    a3.plot(levels, [content[l]["overlays"] for l in levels], label="locks and ice")
    a3.set_ylabel("map content")
    a3.set_xlabel("level")
    a3.legend(loc="upper left")
    for a in (a1, a2, a3):
        for w in (LEVELS_PER_WORLD + 0.5, 2 * LEVELS_PER_WORLD + 0.5):
            a.axvline(w, color="#444", linewidth=0.8, linestyle="--")
    seeds = len({r["seed"] for r in rows})
    fig.suptitle(f"Arcade levels played by the auto-player, {seeds} seeds each")
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "release", "gemfall"))
    ap.add_argument("--levels", default="1-297")
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 1))
    ap.add_argument("--pace", type=float, default=1.0)
    ap.add_argument("--csv", default="levelreport.csv")
    ap.add_argument("--plot", default="levelreport.png")
    ap.add_argument("--maps", default=os.path.join(ROOT, "assets", "Maps"))
    args = ap.parse_args()
    if not os.access(args.game, os.X_OK):
        raise SystemExit(f"no game program at {args.game} (build it, or give --game)")
    levels = parse_levels(args.levels)
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    jobs = [(args.game, l, s, args.pace) for l in levels for s in seeds]
    rows = []
    wall = time.monotonic()
    with cf.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(measure, j) for j in jobs]
        for i, fut in enumerate(cf.as_completed(futures), 1):
            rows.append(fut.result())
            if i % 200 == 0 or i == len(jobs):
                print(f"{i}/{len(jobs)} runs", file=sys.stderr)
    rows.sort(key=lambda r: (r["level"], r["seed"]))
    cpu = sum(r["cpuSeconds"] for r in rows)
    with open(args.csv, "w", newline="", encoding="utf-8") as f:
        w = csv.DictWriter(f, fieldnames=FIELDS)
        w.writeheader()
        for r in rows:
            w.writerow({k: r[k] for k in FIELDS})
    print("levels    runs  won%  time left when won")
    for b in summarize(rows):
        print(f"{b['first']:3d}-{b['last']:3d}  {b['runs']:5d}  {100 * b['winRate']:4.0f}  {b['meanTimeLeftWon']:6.1f}")
    for name, held, detail in checks(rows):
        print(f"[{'ok' if held else 'NO'}] {name}: {detail}")
    print(f"{len(rows)} runs, {cpu:.1f} CPU seconds ({len(rows) / cpu if cpu else 0:.1f} levels per CPU second), "
          f"{time.monotonic() - wall:.1f} s wall with {args.jobs} jobs")
    if args.plot:
        plot(rows, args.maps, args.plot)
    return 0


def measure(job):
    game, level, seed, pace = job
    rep, cpu = play(game, level, seed, pace)
    return {"level": level, "seed": seed, "won": bool(rep.get("won")), "timeLeft": round(float(rep.get("timeLeft", 0)), 3),
            "score": rep.get("score", 0), "stars": rep.get("stars", 0), "moves": rep.get("moves", 0),
            "rebuilds": rep.get("rebuilds", 0), "cellsLeft": rep.get("cellsLeft", 0),
            "starRow": rep.get("starRow", -1), "lossReason": rep.get("lossReason", ""),
            "cpuSeconds": round(cpu, 3)}


if __name__ == "__main__":
    sys.exit(main())
