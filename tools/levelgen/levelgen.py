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
    "corners": lambda rng: _mirror({(0, 0), (0, 8)}),
    "notch": lambda rng: _mirror({(3, 8), (0, 0)}),
    "pillars": lambda rng: _mirror({(1, 3), (1, 4), (1, 5)}),
    "frame": lambda rng: _mirror({(3, 3), (3, 4), (3, 5)}),
    "hourglass": lambda rng: _mirror({(0, 3), (0, 4), (0, 5), (1, 4)}),
    "cross": lambda rng: _mirror({(0, 0), (1, 0), (0, 1), (1, 1), (0, 7), (1, 7), (0, 8), (1, 8)}),
    "diamond": lambda rng: _mirror({(0, 8), (1, 8), (0, 7), (0, 0), (1, 0), (0, 1)}),
    "arch": lambda rng: _mirror({(3, 0), (3, 1), (0, 8)}),
    "twin": lambda rng: _mirror({(3, 6), (3, 7), (3, 8), (0, 0)}),
    "islands": lambda rng: _mirror({(1, 2), (1, 6), (3, 4)}),
    "random": lambda rng: _mirror({(rng.randrange(4), rng.randrange(ROWS)) for _ in range(rng.randint(3, 5))}),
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


def holes_fit(holes, min_cells):
    cells = cells_of(holes)
    present = set(cells)
    if len(cells) < min_cells:
        return False
    if any(sum(1 for y in range(ROWS) if (x, y) in present) < 3 for x in range(COLS)):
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


def place_locks(layers, share, rows, rng):
    """Locks as mirrored pairs (or one in the middle column); one per column, low enough that
    the column keeps cells above it, and next to a cell the first fill gives a clearable jewel."""
    present = set(layers)
    want = _count_for(share, len(present), rng)
    locks = set()
    lo, hi = rows
    candidates = [(x, y) for (x, y) in sorted(present) if x <= 3 and lo <= y <= hi
                  and sum(1 for yy in range(y + 1, ROWS) if (x, yy) in present) >= 2]
    rng.shuffle(candidates)
    for x, y in candidates:
        if len(locks) >= want:
            break
        pair = {(x, y), (COLS - 1 - x, y)}
        if any(px == lx for px, _ in pair for lx, _ in locks):
            continue
        locks |= pair
    return locks


def place_ice(layers, locks, share, looks, rng):
    free = sorted(c for c in layers if c not in locks)
    want = _count_for(share, len(free), rng)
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

def lerp(pair, t):
    a, b = pair
    return a + (b - a) * t


def level_name(level):
    w, n = divmod(level - 1, LEVELS_PER_WORLD)
    return f"{w + 1}-{n + 1:02d}"


def band_for(recipe, world, number):
    for wr in recipe["worlds"]:
        if wr["world"] != world:
            continue
        for band in wr["bands"]:
            a, b = band["levels"]
            if a <= number <= b:
                return band, (0.0 if b == a else (number - a) / (b - a))
    raise SystemExit(f"recipe has no band for world {world} level {number}")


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


def build_level(recipe, level):
    world, number = (level - 1) // LEVELS_PER_WORLD + 1, (level - 1) % LEVELS_PER_WORLD + 1
    band, t = band_for(recipe, world, number)
    rng = random.Random(recipe["seed"] * 1000 + level)
    trials = recipe["fill_trials"]
    need = recipe["min_fill_success"]
    min_cells = recipe["min_cells"]
    for attempt in range(60):
        shaped = rng.random() < lerp(band["shaped"], t)
        shape = rng.choice(band["shapes"]) if shaped else "full"
        holes = SHAPES[shape](rng)
        if not holes_fit(holes, min_cells):
            continue
        lo, hi = band["layers"]
        layers = lay_layers(holes, lo, hi, lerp(band["heavy"], t), rng.choice(band["layer_looks"]), rng)
        # Later attempts thin the overlays out, so a crowded recipe still yields a playable map.
        thin = max(0.0, 1.0 - attempt / 40)
        locks = place_locks(layers, lerp(band["locks"], t) * thin, band["lock_rows"], rng)
        ice = place_ice(layers, locks, lerp(band["ice"], t) * thin, band["ice_looks"], rng)
        grid = make_grid(layers, locks, ice)
        if not all(clearable_neighbour(grid, c) for c in locks):
            continue
        if fill_success_rate(grid, ARCADE_KINDS, trials, rng) < need:
            continue
        return grid, {"shape": shape, "locks": len(locks), "ice": len(ice)}
    raise SystemExit(f"no playable map for level {level} ({level_name(level)}); ease its band")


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
    files, facts = {}, {}
    for level in range(1, WORLDS * LEVELS_PER_WORLD + 1):
        grid, info = build_level(recipe, level)
        name = level_name(level)
        files[name + ".txt"] = map_text(grid)
        facts[level] = (grid, info)
    classic = classic_grid(recipe)
    if fill_success_rate(classic, CLASSIC_KINDS, recipe["fill_trials"], random.Random(recipe["seed"])) < 0.99:
        raise SystemExit("the Classic board rarely gives a possible swap")
    files["classic.txt"] = map_text(classic)
    files[os.path.join("Android", "WorldData.txt")] = world_data_text()
    return files, facts


def summary(recipe, facts):
    print("band            cells  layers  holes  locks  ice   shapes")
    for wr in recipe["worlds"]:
        for band in wr["bands"]:
            a, b = band["levels"]
            levels = [(wr["world"] - 1) * LEVELS_PER_WORLD + n for n in range(a, b + 1)]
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
            print(f"world {wr['world']} {a:2d}-{b:2d}  {cells / k:5.1f}  {layers / cells:6.2f}  "
                  f"{63 - cells / k:5.1f}  {locks / k:5.2f}  {ice / k:5.2f}  {','.join(sorted(shapes))}")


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
