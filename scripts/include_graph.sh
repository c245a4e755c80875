#!/usr/bin/env bash
# Prints which folder includes which, drawn from the #include "..." lines of
# the sources, one line per pair: "ui/windows -> ui/builder (12)". Exits 1,
# naming the folders, when folders include each other in a circle.
#   scripts/include_graph.sh            the program's folders (engine, ui,
#                                       resources)
#   scripts/include_graph.sh --all      also tests/, bench/ and scripts/
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import os, re, sys

tops = ["engine", "ui", "resources"]
if "--all" in sys.argv[1:]:
    tops += ["tests", "bench", "scripts"]
# Where a quoted include is looked for after the including file's own
# folder, as the build's include directories give them.
roots = ["engine", "ui", "resources", "tests/engine", "tests/ui",
         "tests/stress", "tests/inspect", "tests", "bench", "."]
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

files = []
for top in tops:
    for folder, _, names in os.walk(top):
        files += [os.path.join(folder, n) for n in names
                  if n.endswith((".h", ".cc", ".cpp"))]

edges = {}
for path in sorted(files):
    here = os.path.dirname(path)
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = include.match(line)
            if not m:
                continue
            for base in [here] + roots:
                target = os.path.normpath(os.path.join(base, m.group(1)))
                if os.path.isfile(target):
                    break
            else:
                continue  # a system or generated header
            there = os.path.dirname(target)
            if there != here:
                edges[(here, there)] = edges.get((here, there), 0) + 1

for (a, b), n in sorted(edges.items()):
    print(f"{a} -> {b} ({n})")

# Cycles: strongly connected components of more than one folder.
graph = {}
for a, b in edges:
    graph.setdefault(a, set()).add(b)
    graph.setdefault(b, set())
index, low, stack, on, comps, counter = {}, {}, [], set(), [], [0]
def visit(v):
    index[v] = low[v] = counter[0]; counter[0] += 1
    stack.append(v); on.add(v)
    for w in sorted(graph[v]):
        if w not in index:
            visit(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v:
                break
        if len(comp) > 1:
            comps.append(sorted(comp))
sys.setrecursionlimit(10000)
for v in sorted(graph):
    if v not in index:
        visit(v)
if comps:
    for c in comps:
        print("circle: " + " <-> ".join(c), file=sys.stderr)
    sys.exit(1)
print("no circle", file=sys.stderr)
PY
