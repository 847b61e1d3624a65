#!/usr/bin/env python3
"""Writes Gemfall's level maps and the seed progress record from recipe.json.

    levelgen.py [--recipe FILE] [--out ASSETS_MAPS_DIR] [--check] [--summary]

Output, under the maps folder (assets/Maps by default):
  "1-01.txt" ... "3-99.txt"  one Arcade map per level: 9 lines of 7 tab-separated cell codes,
                             top row first
  "classic.txt"              the full Classic board
  "Android/WorldData.txt"    the seed progress record: 297 levels, only level 1 open

The output depends only on the recipe (one fixed seed), so running it twice gives the same bytes.
--check regenerates in memory and fails when the files on disk differ (a stale commit).
--summary prints per-band averages so a recipe change can be judged at a glance.

Every Arcade map is checked before it is written: enough cells, one connected board, every cell
on some line of three cells (so it can be cleared by runs), valid overlay codes only, and a first
fill that yields a possible swap in most random trials (the game refills until one exists, so a
map that rarely gives one would stall the start of the level).
"""

import argparse
import json
import os
import random
import sys

COLS, ROWS = 7, 9
LOCK_UNIT = 4
ICE_UNITS = (5, 6)          # overlay list: 0 lock, 1 thin ice, 2 thick ice
ARCADE_KINDS = 6
CLASSIC_KINDS = 7
WORLDS, LEVELS_PER_WORLD = 3, 99


# ---------------------------------------------------------------- cell codes

def is_hole(code):
    return code <= 0


def has_overlay(code):
    return code > 9


def stops_first_fill(code):
    # The first fill stops a column after the jewel that lands on a lock.
    return code >= 11 and code % 10 == LOCK_UNIT


def valid_code(code):
    if code <= 0 or 1 <= code <= 9:
        return True
    if code % 10 == 0 and code < 11:
        return True          # 10: picture 1, no overlay
    tens, units = divmod(code, 10)
    return 1 <= tens <= 9 and (units == LOCK_UNIT or units in ICE_UNITS)


# ---------------------------------------------------------------- possible-move search
# Mirrors the board's searcher: two in line with the third brought to an end from the side or
# from beyond, or two either side of a gap with the third brought in from the side. -1 is "no
# kind" (no jewel, or a jewel on an overlay cell).

def _at(v, x, y):
    return v[x][y] if 0 <= x < COLS and 0 <= y < ROWS else -1


def _row_pair(v, t, nx, x, y):
    if nx == x:
        return None
    d = 1 if nx > x else -1
    px = x + 2 * d
    if _at(v, px, y) == -1:
        return None
    for fx, fy in ((px, y - 1), (px, y + 1), (px + d, y)):
        if _at(v, fx, fy) == t:
            return (px, y), (fx, fy)
    return None


def _column_pair(v, t, ny, x, y):
    if ny == y:
        return None
    d = 1 if ny > y else -1
    py = y + 2 * d
    if _at(v, x, py) == -1:
        return None
    for fx, fy in ((x - 1, py), (x + 1, py), (x, py + d)):
        if _at(v, fx, fy) == t:
            return (x, py), (fx, fy)
    return None


def _gap(v, t, x, y):
    diag = [(a, b) for a, b in ((x - 1, y - 1), (x + 1, y + 1), (x + 1, y - 1), (x - 1, y + 1))
            if 0 <= a < COLS and 0 <= b < ROWS and v[a][b] == t]
    for i in range(len(diag)):
        for j in range(i + 1, len(diag)):
            mx = (diag[i][0] + diag[j][0]) // 2
            my = (diag[i][1] + diag[j][1]) // 2
            if (mx, my) == (x, y):
                continue
            if _at(v, mx, my) != -1:
                return (x, y), (mx, my)
    return None


def find_possible_move(v):
    for x in range(COLS):
        for y in range(ROWS):
            t = v[x][y]
            if t == -1:
                continue
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if not (0 <= nx < COLS and 0 <= ny < ROWS) or v[nx][ny] != t:
                    continue
                r = _row_pair(v, t, nx, x, y) or _column_pair(v, t, ny, x, y)
                if r:
                    return r
            r = _gap(v, t, x, y)
            if r:
                return r
    return None


def first_fill(grid, kinds, rng):
    """The kinds a first fill puts down, as the searcher sees them."""
    v = [[-1] * ROWS for _ in range(COLS)]
    for x in range(COLS):
        for y in range(ROWS - 1, -1, -1):
            code = grid[x][y]
            if code < 1:
                continue
            k = rng.randrange(kinds)
            v[x][y] = k if code <= 9 else -1
            if stops_first_fill(code):
                break
    return v


def fill_success_rate(grid, kinds, trials, rng):
    hits = sum(1 for _ in range(trials) if find_possible_move(first_fill(grid, kinds, rng)))
    return hits / trials


# ---------------------------------------------------------------- shapes (holes), left half

def _mirror(cells):
    out = set()
    for x, y in cells:
        out.add((x, y))
        out.add((COLS - 1 - x, y))
    return out


SHAPES = {
    "full": lambda rng: set(),
    # world 1: soft corners and notches
    "corners": lambda rng: _mirror({(0, 0), (0, 8)}),
    "notch": lambda rng: _mirror({(3, 8), (0, 0)}),
    "pillars": lambda rng: _mirror({(1, 3), (1, 4), (1, 5)}),
    "frame": lambda rng: _mirror({(3, 3), (3, 4), (3, 5)}),
    "hourglass": lambda rng: _mirror({(0, 3), (0, 4), (0, 5), (1, 4)}),
    # world 2: cut-away corners and steps
    "cross": lambda rng: _mirror({(0, 0), (1, 0), (0, 1), (1, 1), (0, 7), (1, 7), (0, 8), (1, 8)}),
    "diamond": lambda rng: _mirror({(0, 8), (1, 8), (0, 7), (0, 0), (1, 0), (0, 1)}),
    "arch": lambda rng: _mirror({(3, 0), (3, 1), (0, 8)}),
    "steps": lambda rng: _mirror({(0, 8), (1, 8), (2, 8), (0, 7), (1, 7), (0, 6)}),
    "tee": lambda rng: _mirror({(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1)}),
    # world 3: boards broken into parts
    "twin": lambda rng: _mirror({(3, 6), (3, 7), (3, 8), (0, 0)}),
    "islands": lambda rng: _mirror({(1, 2), (1, 6), (3, 4)}),
    "ring": lambda rng: _mirror({(2, 3), (2, 4), (2, 5), (3, 3), (3, 4), (3, 5)}),
    "zigzag": lambda rng: _mirror({(0, 2), (1, 2), (0, 6), (1, 6), (3, 4)}),
    "random": lambda rng: _mirror({(rng.randrange(4), rng.randrange(ROWS)) for _ in range(rng.randint(3, 5))}),
}


def _keep_top(depths, gaps):
    """A sprint board: per column (left half, mirrored) the top rows kept, less the gaps. Kept at
    the top so refills drop in at once instead of falling the height of the board."""
    keep = {(x, y) for x, d in enumerate(depths) for y in range(ROWS - d, ROWS)}
    return _mirror({(x, y) for x in range(4) for y in range(ROWS)} - keep) | _mirror(gaps)


def _sprint(rows, rng, gap_columns, least):
    # Mirrored cells taken off the lowest kept row, where the world's outline allows them.
    bottom = [(x, ROWS - rows) for x in gap_columns]
    gaps = set(rng.sample(bottom, rng.randint(least, min(2, len(bottom)))))
    return _keep_top([rows] * 4, gaps)


def _block(x0, x1, y0, y1):
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


def _outline(kept):
    return {(x, y) for x in range(COLS) for y in range(ROWS)} - kept


def _small_block(rows, rng, drop):
    """Five cells wide and `rows` tall, or three wide and a row taller, its top `drop` rows
    below the top of the board."""
    top = ROWS - 1 - drop
    if rng.random() < 0.5:
        return _outline(_block(1, 5, top - rows + 1, top))
    return _outline(_block(2, 4, top - rows, top))


def _shelf(rows, rng):
    """Five cells wide and `rows` tall, hung one or two rows below the top of the board."""
    top = ROWS - 1 - rng.choice((1, 2))
    return _outline(_block(1, 5, top - rows + 1, top))


# Sprint boards: every tenth level is a small board for a short clock, rows kept by the clock.
# Each world has its own outline: a band as wide as the board, a small block at the top, a
# small block hung below the top (refills fall through the empty rows above it).
SPRINT_SHAPES = {
    "band": lambda rows, rng: _sprint(rows, rng, (), 0),
    "slab": lambda rows, rng: _small_block(rows, rng, 0),
    "shelf": _shelf,
}


def cells_of(holes):
    return [(x, y) for x in range(COLS) for y in range(ROWS) if (x, y) not in holes]


def on_some_line_of_three(cell, present):
    x, y = cell
    for dx, dy in ((1, 0), (0, 1)):
        for start in (-2, -1, 0):
            if all((x + (start + i) * dx, y + (start + i) * dy) in present for i in range(3)):
                return True
    return False


def lines_through(cell, present):
    x, y = cell
    return sum(1 for dx, dy in ((1, 0), (0, 1)) for start in (-2, -1, 0)
               if all((x + (start + i) * dx, y + (start + i) * dy) in present for i in range(3)))


def holes_fit(holes, min_cells, min_column=3, empty_columns=False):
    cells = cells_of(holes)
    present = set(cells)
    if len(cells) < min_cells:
        return False
    for x in range(COLS):
        n = sum(1 for y in range(ROWS) if (x, y) in present)
        if n < min_column and not (empty_columns and n == 0):
            return False
    if not all(on_some_line_of_three(c, present) for c in cells):
        return False
    # one connected board
    seen, todo = set(), [cells[0]]
    while todo:
        c = todo.pop()
        if c in seen:
            continue
        seen.add(c)
        x, y = c
        todo.extend(n for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)) if n in present)
    return len(seen) == len(cells)


# ---------------------------------------------------------------- layers

def _look_weight(look, x, y, rng):
    if look == "centre":
        return 1.0 - (abs(x - 3) / 3 + abs(y - 4) / 4) / 2
    if look == "top":
        return y / (ROWS - 1)
    if look == "bottom":
        return 1.0 - y / (ROWS - 1)
    if look == "rings":
        return 1.0 if max(abs(x - 3), abs(y - 4)) % 2 == 0 else 0.25
    if look == "stripes":
        return 1.0 if y % 2 == 0 else 0.25
    if look == "random":
        return rng.random()
    return 1.0


def lay_layers(holes, lo, hi, heavy, look, rng):
    layers = {}
    if look == "flat":
        n = lo + round(heavy * (hi - lo))
        return {c: n for c in cells_of(holes)}
    left = [(x, y) for (x, y) in cells_of(holes) if x <= 3]
    weights = {c: _look_weight(look, c[0], c[1], rng) for c in left}
    mean = sum(weights.values()) / len(weights) if weights else 1.0
    for c in left:
        p = min(1.0, heavy * weights[c] / mean) if mean > 0 else heavy
        n = lo + sum(1 for _ in range(hi - lo) if rng.random() < p)
        layers[c] = n
        layers[(COLS - 1 - c[0], c[1])] = n
    return layers


# ---------------------------------------------------------------- overlays

def _count_for(share, cells, rng):
    n = share * cells
    whole = int(n)
    return whole + (1 if rng.random() < n - whole else 0)


def place_locks(layers, share, rows, rng, count=None):
    """Locks as mirrored pairs (or one in the middle column); one per column, low enough that
    the column keeps cells above it, and next to a cell the first fill gives a clearable jewel.
    count, when given, is exact: 1 puts a single lock in the middle column."""
    present = set(layers)
    want = count if count is not None else _count_for(share, len(present), rng)
    locks = set()
    lo, hi = rows
    candidates = [(x, y) for (x, y) in sorted(present) if x <= 3 and lo <= y <= hi
                  and sum(1 for yy in range(y + 1, ROWS) if (x, yy) in present) >= 2]
    if want == 1:
        candidates = [c for c in candidates if c[0] == 3]
    rng.shuffle(candidates)
    for x, y in candidates:
        if len(locks) >= want:
            break
        pair = {(x, y), (COLS - 1 - x, y)}
        if any(px == lx for px, _ in pair for lx, _ in locks):
            continue
        locks |= pair
    return locks


def place_ice(layers, locks, share, looks, rng, count=None):
    free = sorted(c for c in layers if c not in locks)
    want = count if count is not None else _count_for(share, len(free), rng)
    rng.shuffle(free)
    ice = {}
    for x, y in free:
        if len(ice) >= want:
            break
        if (x, y) in ice:
            continue
        unit = rng.choice(looks)
        ice[(x, y)] = unit
        ice[(COLS - 1 - x, y)] = unit
    return ice


def clearable_neighbour(grid, cell):
    """A lock needs a neighbour whose first-fill jewel can join runs, or it can never be hit."""
    x, y = cell
    for nx, ny in ((x - 1, y), (x + 1, y), (x, y + 1), (x, y - 1)):
        if not (0 <= nx < COLS and 0 <= ny < ROWS):
            continue
        code = grid[nx][ny]
        if code < 1 or has_overlay(code):
            continue
        if any(stops_first_fill(grid[nx][yy]) for yy in range(ny + 1, ROWS)):
            continue
        return True
    return False


# ---------------------------------------------------------------- levels

def curve(points, level):
    """A piecewise-linear value over the level number: [[level, value], ...]."""
    pts = sorted(points)
    if level <= pts[0][0]:
        return pts[0][1]
    for (l0, v0), (l1, v1) in zip(pts, pts[1:]):
        if level <= l1:
            return v0 + (v1 - v0) * (level - l0) / (l1 - l0)
    return pts[-1][1]


def steps(table, level):
    """The last row of [[from_level, ...], ...] that has begun by this level, without its level."""
    row = None
    for r in sorted(table):
        if r[0] <= level:
            row = r
    if row is None:
        raise SystemExit(f"the recipe's step table starts after level {level}")
    return row[1:]


def time_limit(level):
    """The level's clock as the game sets it."""
    r = (level % 10) * 2.5 if level % 10 else (level // 10) * 7
    return max(30.0, 120.0 - r)


def level_name(level):
    w, n = divmod(level - 1, LEVELS_PER_WORLD)
    return f"{w + 1}-{n + 1:02d}"


def world_of(recipe, level):
    w = (level - 1) // LEVELS_PER_WORLD + 1
    for wr in recipe["worlds"]:
        if wr["world"] == w:
            return wr
    raise SystemExit(f"recipe has no world {w}")


def is_sprint(recipe, level):
    return level % recipe["sprint"]["every"] == 0


def plan(recipe, level, rng):
    """What a level's map is made of: an introduction's fixed plan, a sprint's or the curve's."""
    wr = world_of(recipe, level)
    intro = recipe.get("intro", {}).get(str(level))
    if intro:
        return {"shape": intro.get("shape", "full"), "sprint_rows": None,
                "layers": intro.get("layers", [1, 1]), "heavy": intro.get("heavy", 0.0),
                "look": intro.get("look", "flat"), "locks": 0.0, "lock_count": intro.get("lock_count", 0),
                "lock_rows": intro.get("lock_rows", [1, 5]), "ice": 0.0,
                "ice_count": intro.get("ice_count", 0), "thick": intro.get("thick", 0.0),
                "min_cells": intro.get("min_cells", recipe["min_cells"]), "intro": intro.get("idea", "")}
    if is_sprint(recipe, level):
        sp = recipe["sprint"]
        rows = None
        for t, r in sorted(sp["rows"], reverse=True):
            if time_limit(level) >= t:
                rows = r
                break
        if rows is None:
            rows = min(r for _, r in sp["rows"])
        lo, hi = steps(sp["layers"], level)
        return {"shape": wr["sprint"], "sprint_rows": rows, "layers": [lo, hi],
                "heavy": curve(sp["heavy"], level), "look": rng.choice(wr["layer_looks"]),
                "locks": 0.0, "lock_count": None, "lock_rows": [1, 5],
                "ice": curve(sp["ice"], level), "ice_count": None, "thick": curve(sp["thick"], level),
                "min_cells": sp["min_cells"], "min_column": sp.get("min_column", 3),
                "empty_columns": sp.get("empty_columns", False),
                "small": sp.get("small", {}) if rows <= sp.get("small", {}).get("rows", 0) else {}, "intro": ""}
    c = recipe["curve"]
    shaped = rng.random() < curve(c["shaped"], level)
    # The world's shapes are listed from easy to hard; a window of three slides along them as
    # the world goes on.
    shapes = wr["shapes"]
    t = ((level - 1) % LEVELS_PER_WORLD) / (LEVELS_PER_WORLD - 1)
    first = min(len(shapes) - 3, int(t * (len(shapes) - 2))) if len(shapes) > 3 else 0
    lo, hi = steps(recipe["layers"], level)
    return {"shape": rng.choice(shapes[first:first + 3]) if shaped else "full", "sprint_rows": None,
            "layers": [lo, hi], "heavy": curve(c["heavy"], level), "look": rng.choice(wr["layer_looks"]),
            "locks": curve(c["locks"], level), "lock_count": None, "lock_rows": steps(recipe["lock_rows"], level),
            "ice": curve(c["ice"], level), "ice_count": None, "thick": curve(c["thick"], level),
            "min_cells": recipe["min_cells"], "intro": ""}


def make_grid(layers, locks, ice):
    grid = [[0] * ROWS for _ in range(COLS)]
    for (x, y), n in layers.items():
        if (x, y) in locks:
            grid[x][y] = n * 10 + LOCK_UNIT
        elif (x, y) in ice:
            grid[x][y] = n * 10 + ice[(x, y)]
        else:
            grid[x][y] = n
    return grid


def build_level(recipe, level, used):
    """A map for the level that passes every check and differs from every map in used."""
    salt = int(recipe.get("reroll", {}).get(str(level), 0))
    rng = random.Random(recipe["seed"] * 1000 + level + 1000003 * salt)
    trials = recipe["fill_trials"]
    need = recipe["min_fill_success"]
    for attempt in range(80):
        p = plan(recipe, level, rng)
        if p["sprint_rows"] is not None:
            holes = SPRINT_SHAPES[p["shape"]](p["sprint_rows"], rng)
        else:
            holes = SHAPES[p["shape"]](rng)
        if not holes_fit(holes, p["min_cells"], p.get("min_column", 3), p.get("empty_columns", False)):
            continue
        lo, hi = p["layers"]
        layers = lay_layers(holes, lo, hi, p["heavy"], p["look"], rng)
        small = p.get("small", {})
        if small:
            # On a small board a cell reached by a single line of three is the one left at the
            # end: extra layers go only where several lines cross, and only a few of them.
            present = set(layers)
            for c in layers:
                if lines_through(c, present) < small["heavy_lines"]:
                    layers[c] = lo
            if sum(n - lo for n in layers.values()) > small["most_extra"]:
                continue
        # Later attempts thin the overlays out, so a crowded recipe still yields a playable map.
        thin = max(0.0, 1.0 - attempt / 50)
        locks = place_locks(layers, p["locks"] * thin, p["lock_rows"], rng, p["lock_count"])
        if p["lock_count"] and len(locks) != p["lock_count"]:
            continue
        thick = [6] if rng.random() < p["thick"] else [5]
        ice = place_ice(layers, locks, p["ice"] * thin, thick, rng, p["ice_count"] or None)
        grid = make_grid(layers, locks, ice)
        if not all(clearable_neighbour(grid, c) for c in locks):
            continue
        text = map_text(grid)
        if text in used:
            continue
        if fill_success_rate(grid, ARCADE_KINDS, trials, rng) < small.get("min_fill_success", need):
            continue
        return grid, {"shape": p["shape"] if p["sprint_rows"] is None else f"{p['shape']}{p['sprint_rows']}",
                      "locks": len(locks), "ice": len(ice), "intro": p["intro"]}
    raise SystemExit(f"no playable map for level {level} ({level_name(level)}); ease its recipe")


def classic_grid(recipe):
    n = recipe["classic"]["layers"]
    return [[n] * ROWS for _ in range(COLS)]


def map_text(grid):
    for col in grid:
        for code in col:
            assert valid_code(code), code
    lines = ["\t".join(str(grid[x][y]) for x in range(COLS)) for y in range(ROWS - 1, -1, -1)]
    return "\n".join(lines) + "\n"


def world_data_text():
    rows = ['<?xml version="1.0" encoding="utf-8"?>', "<WorldMap>", "  <Maps>"]
    for level in range(1, WORLDS * LEVELS_PER_WORLD + 1):
        opened = "true" if level == 1 else "false"
        rows.append(f'    <Map Level="{level}" Name="{level_name(level)}" Locked="{opened}" '
                    f'Stars="0" HightScore="0" />')
    rows += ["  </Maps>", "  <key>DATA</key>", "</WorldMap>"]
    return "\n".join(rows) + "\n"


def generate(recipe):
    files, facts, used = {}, {}, set()
    for level in range(1, WORLDS * LEVELS_PER_WORLD + 1):
        grid, info = build_level(recipe, level, used)
        name = level_name(level)
        files[name + ".txt"] = map_text(grid)
        used.add(files[name + ".txt"])
        facts[level] = (grid, info)
    classic = classic_grid(recipe)
    if fill_success_rate(classic, CLASSIC_KINDS, recipe["fill_trials"], random.Random(recipe["seed"])) < 0.99:
        raise SystemExit("the Classic board rarely gives a possible swap")
    files["classic.txt"] = map_text(classic)
    files[os.path.join("Android", "WorldData.txt")] = world_data_text()
    return files, facts


def summary(recipe, facts):
    print("levels    cells  layers  holes  locks  ice   shapes")
    for first in range(1, WORLDS * LEVELS_PER_WORLD + 1, 10):
        levels = range(first, min(first + 10, WORLDS * LEVELS_PER_WORLD + 1))
        cells = layers = locks = ice = 0
        shapes = set()
        for lv in levels:
            grid, info = facts[lv]
            codes = [c for col in grid for c in col if c > 0]
            cells += len(codes)
            layers += sum(c // 10 if c > 9 else c for c in codes)
            locks += info["locks"]
            ice += info["ice"]
            shapes.add(info["shape"])
        k = len(levels)
        print(f"{first:3d}-{levels[-1]:3d}  {cells / k:5.1f}  {layers / cells:6.2f}  "
              f"{63 - cells / k:5.1f}  {locks / k:5.2f}  {ice / k:5.2f}  {','.join(sorted(shapes))}")
    for lv in sorted(facts):
        if facts[lv][1]["intro"]:
            print(f"level {lv}: {facts[lv][1]['intro']}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Writes the level maps and the seed progress record.")
    ap.add_argument("--recipe", default=os.path.join(here, "recipe.json"))
    ap.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..", "assets", "Maps")))
    ap.add_argument("--check", action="store_true", help="fail when the files on disk are stale")
    ap.add_argument("--summary", action="store_true", help="print per-band averages")
    args = ap.parse_args()
    with open(args.recipe, encoding="utf-8") as f:
        recipe = json.load(f)
    files, facts = generate(recipe)
    if args.summary:
        summary(recipe, facts)
    stale = []
    for rel, text in sorted(files.items()):
        path = os.path.join(args.out, rel)
        if args.check:
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    if f.read() != text:
                        stale.append(rel)
            except OSError:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
    if args.check:
        if stale:
            print(f"{len(stale)} map files differ from the recipe, first: {stale[0]}", file=sys.stderr)
            return 1
        print(f"{len(files)} map files match the recipe")
    else:
        print(f"wrote {len(files)} files to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
