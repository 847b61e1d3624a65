#!/usr/bin/env python3
"""The include graph between the folders of src/.

Reads every `#include "..."` line under src/, prints one line per folder -> folder edge with the
number of include lines behind it, and flags the edges that go against the layering the CMake
libraries declare (a folder may include its own library's folders and those of the libraries it
links, directly or through others). Edges between folders of one library are not enforced by the
build; pairs of folders that include each other are listed so they stay visible.

  python3 tools/includegraph/includegraph.py            # the graph, flags and umbrella headers
  python3 tools/includegraph/includegraph.py --check    # exit 1 when an edge breaks the layering
  python3 tools/includegraph/includegraph.py --files    # also list the include lines of each edge
  python3 tools/includegraph/includegraph.py --preprocessed build/dev   # what the compiler reads
      (every translation unit of src/ in BUILD/compile_commands.json run through the preprocessor
      only: lines per folder, a measure of header fan-out that a loaded machine does not blur)
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
LIBRARY = re.compile(r'gemfall_library\(\s*(\S+)\s+("[^"]*"|\S+)\s*([^)]*)\)', re.S)
EXECUTABLE = re.compile(r'add_executable\(\s*(\S+)')
LINKS = re.compile(r'target_link_libraries\(\s*(\S+)\s+(?:PRIVATE|PUBLIC|INTERFACE)?\s*([^)]*)\)', re.S)
SOURCES = ('.hpp', '.cpp', '.h', '.cc', '.ipp')
# The engine's umbrella header: a header that includes it makes every includer parse the whole
# engine, where a forward declaration would often do.
UMBRELLA = 'engine/engine.hpp'


def folder_of(path):
    """The top folder under src/ of a src-relative path ("level/menu.hpp" -> "level")."""
    return path.split('/', 1)[0] if '/' in path else '.'


def read_layers(root):
    """Folder -> library, and library -> the libraries it may use (itself included)."""
    text = open(os.path.join(root, 'CMakeLists.txt'), encoding='utf-8').read()
    text = re.sub(r'#[^\n]*', '', text)
    folder_lib, deps = {}, {}
    for name, dirs, rest in LIBRARY.findall(text):
        for d in dirs.strip('"').split(';'):
            if d.startswith('src/'):
                folder_lib[d[len('src/'):].split('/')[0]] = name
        deps[name] = [w for w in rest.split() if w.startswith('gemfall_')]
    # Executables under src/ (the game itself) sit on top of what they link.
    for dirpath, _, files in os.walk(os.path.join(root, 'src')):
        if 'CMakeLists.txt' not in files:
            continue
        sub = open(os.path.join(dirpath, 'CMakeLists.txt'), encoding='utf-8').read()
        exe = EXECUTABLE.search(sub)
        if not exe:
            continue
        rel = os.path.relpath(dirpath, os.path.join(root, 'src')).replace(os.sep, '/')
        folder_lib[rel.split('/')[0]] = exe.group(1)
        deps[exe.group(1)] = [w for t, ws in LINKS.findall(sub) if t == exe.group(1)
                              for w in ws.split() if w.startswith('gemfall_')]

    def reach(lib, seen):
        if lib in seen:
            return seen
        seen.add(lib)
        for d in deps.get(lib, []):
            reach(d, seen)
        return seen

    return folder_lib, {lib: reach(lib, set()) for lib in deps}


def scan(src):
    """[(including file, its folder, included path, its folder)] for every quoted include."""
    found = []
    for dirpath, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith(SOURCES):
                continue
            full = os.path.join(dirpath, f)
            rel = os.path.relpath(full, src).replace(os.sep, '/')
            with open(full, encoding='utf-8', errors='replace') as fh:
                for line in fh:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if '/' not in target:  # beside the file
                        target = os.path.dirname(rel) + '/' + target if '/' in rel else target
                    found.append((rel, folder_of(rel), target, folder_of(target)))
    return found


def preprocessed(root, build, jobs):
    """Folder -> (translation units, lines after preprocessing) for the units of src/."""
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as fh:
        units = json.load(fh)
    src = os.path.join(root, 'src') + os.sep

    def lines(unit):
        args = unit['arguments'] if 'arguments' in unit else shlex.split(unit['command'])
        out, skip = [], False
        for a in args:  # the same command, preprocessing only, to stdout
            if skip:
                skip = False
            elif a in ('-o', '-MF', '-MT', '-MQ'):
                skip = True
            elif a not in ('-c', '-MD', '-MMD'):
                out.append(a)
        r = subprocess.run(out + ['-E', '-P', '-o', '-'], cwd=unit['directory'], capture_output=True, text=True)
        return r.stdout.count('\n') if r.returncode == 0 else None

    mine = [u for u in units if os.path.abspath(os.path.join(u['directory'], u['file'])).startswith(src)]
    per = defaultdict(lambda: [0, 0])
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for u, n in zip(mine, pool.map(lines, mine)):
            rel = os.path.relpath(os.path.abspath(os.path.join(u['directory'], u['file'])), src)
            if n is None:
                print(f'# {rel}: the preprocessor failed', file=sys.stderr)
                continue
            per[folder_of(rel.replace(os.sep, '/'))][0] += 1
            per[folder_of(rel.replace(os.sep, '/'))][1] += n
    return per


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    ap.add_argument('--check', action='store_true', help='exit 1 when an edge breaks the layering')
    ap.add_argument('--files', action='store_true', help='list the include lines behind each edge')
    ap.add_argument('--preprocessed', metavar='BUILD', help='lines after preprocessing per folder')
    ap.add_argument('--jobs', type=int, default=4, help='preprocessors at once (--preprocessed)')
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    folder_lib, allowed = read_layers(root)
    includes = scan(os.path.join(root, 'src'))

    edges = defaultdict(list)
    umbrella = defaultdict(list)
    for rel, a, target, b in includes:
        if a != b:
            edges[(a, b)].append(f'{rel} -> {target}')
        if target == UMBRELLA and rel.endswith(('.hpp', '.h')) and a != 'engine':
            umbrella[a].append(rel)

    def layer(f):
        return folder_lib.get(f, '?')

    def breaks(a, b):
        la, lb = layer(a), layer(b)
        return la in allowed and lb not in allowed[la]

    against = []
    print('# folder -> folder: include lines (library -> library)')
    for (a, b) in sorted(edges):
        flag = ''
        if breaks(a, b):
            flag = '  AGAINST LAYERING'
            against.append((a, b))
        elif layer(a) == layer(b) and (b, a) in edges:
            flag = '  both ways'
        print(f'{a} -> {b}: {len(edges[(a, b)])} ({layer(a)} -> {layer(b)}){flag}')
        if args.files:
            for line in sorted(edges[(a, b)]):
                print(f'    {line}')
    print(f'# {len(edges)} edges, {sum(len(v) for v in edges.values())} include lines across folders, '
          f'{len(against)} against the layering')
    print(f'# headers outside engine/ that include {UMBRELLA}:')
    for f in sorted(umbrella):
        print(f'{f}: {len(umbrella[f])}')
    if args.preprocessed:
        per = preprocessed(root, os.path.abspath(args.preprocessed), args.jobs)
        print('# folder: translation units, lines after preprocessing (mean per unit)')
        for f in sorted(per):
            units, n = per[f]
            print(f'{f}: {units} units, {n} lines ({n // units})')
        print(f'# all: {sum(u for u, _ in per.values())} units, {sum(n for _, n in per.values())} lines')
    if args.check and against:
        for a, b in against:
            print(f'layering: {a} ({layer(a)}) must not include {b} ({layer(b)}):', file=sys.stderr)
            for line in sorted(edges[(a, b)]):
                print(f'    {line}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
