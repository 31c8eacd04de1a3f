#!/usr/bin/env python3
"""Prints the folder-to-folder include graph of src/ and fails on a cycle or an upward include.

    scripts/include_graph.py            the graph, one folder a line, and the verdict
    scripts/include_graph.py --quiet    only the verdict and any fault (the test command's form)

A folder is a directory under src/ holding sources (engine/core, game, ui, ...). An edge A -> B
says some file in A includes a file of B ("quoted" includes that resolve under src/ or beside
the including file; system headers are not ours). The rules:
  - the graph has no cycle;
  - nothing under engine/ includes a file outside engine/ (the engine knows nothing of the game);
  - the folders above the engine stand in LAYERS, bottom first, and every include runs down them
    or stays in its folder: a folder may include its own layer's files, the engine's and those
    of any layer below it.
A new folder above the engine needs its place in LAYERS; the script says so.
"""
import collections
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')

# Above the engine, bottom first. Folders on one line share a layer and may not include each
# other (they do not need to).
LAYERS = [
    ["sdk/ads", "sdk/analytics"],   # stand-ins of the ads and analytics SDKs, on the engine's UI
    ["utils"],                      # timed actions, callbacks, shuffle, single-instance bases
    ["player"],                     # saved progress and settings
    ["audio"],                      # sound service, vibration
    ["services"],                   # ads facade and adapter, remote configuration, analytics
    ["ui"],                         # popups, panels, effects: told what changed, read a view
    ["game"],                       # the level controller and its pieces
    ["scenes", "drivers", "asset_check"],  # scene builders; bot, replay, events; asset check
    ["app"],                        # start-up and the command line
]


def folder_of(path):
    return os.path.relpath(os.path.dirname(path), ROOT).replace(os.sep, "/")


def read_graph():
    edges = collections.defaultdict(collections.Counter)
    examples = collections.defaultdict(list)
    folders = set()
    for d, _, files in os.walk(ROOT):
        for f in sorted(files):
            if not f.endswith((".h", ".hpp", ".cpp", ".c")):
                continue
            path = os.path.join(d, f)
            src = folder_of(path)
            folders.add(src)
            with open(path, encoding="utf-8", errors="replace") as fh:
                for line in fh:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = m.group(1)
                    if os.path.exists(os.path.join(ROOT, inc)):
                        target = os.path.join(ROOT, inc)
                    elif os.path.exists(os.path.join(d, inc)):
                        target = os.path.join(d, inc)
                    else:
                        continue
                    dst = folder_of(target)
                    if dst != src:
                        edges[src][dst] += 1
                        examples[(src, dst)].append(
                            f"{os.path.relpath(path, os.path.join(ROOT, '..'))} includes {inc}")
    return folders, edges, examples


def cycles(edges, folders):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(folders):
        if v not in index:
            visit(v)
    return out


def main():
    quiet = "--quiet" in sys.argv[1:]
    folders, edges, examples = read_graph()
    layer = {}
    for i, names in enumerate(LAYERS):
        for n in names:
            layer[n] = i
    faults = []
    for f in sorted(folders):
        if not f.startswith("engine") and f not in layer:
            faults.append(f"src/{f}: a folder with no place in LAYERS (scripts/include_graph.py)")
    for src in sorted(edges):
        for dst in sorted(edges[src]):
            why = None
            if src.startswith("engine") and not dst.startswith("engine"):
                why = "the engine includes a file outside it"
            elif not src.startswith("engine") and not dst.startswith("engine"):
                if src in layer and dst in layer and layer[dst] >= layer[src]:
                    why = "an include that runs up (or across) the layers"
            if why:
                faults.append(f"{src} -> {dst}: {why}: " + "; ".join(examples[(src, dst)][:3]))
    for comp in cycles(edges, folders):
        inside = [e for a in comp for b in comp for e in examples.get((a, b), [])]
        faults.append("cycle " + " <-> ".join(comp) + ": " + "; ".join(inside[:6]))
    if not quiet:
        for src in sorted(folders):
            targets = ", ".join(f"{d} ({n})" for d, n in sorted(edges.get(src, {}).items()))
            print(f"{src:22} -> {targets or '(nothing of ours)'}")
    for f in faults:
        print("include graph: " + f, file=sys.stderr)
    if faults:
        print(f"include graph: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print(f"include graph: {len(folders)} folders, no cycle, every include runs down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
