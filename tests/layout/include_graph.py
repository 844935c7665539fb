#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the includes under src/: no circle between file pairs (x.h with x.cpp), and no library
including from a library above it.

Usage: include_graph.py SRC_DIR FOLDER...   the folders from the lowest library to the highest.
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def pair_of(path):
    """The file pair a path under src/ belongs to: folder/stem."""
    return path.with_suffix("").as_posix()


def read_graph(src):
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(src)
        edges = graph.setdefault(pair_of(rel), {})
        for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            target = Path(name) if (src / name).is_file() else rel.parent / name
            if not (src / target).is_file():
                continue  # a system or generated header
            to = pair_of(target)
            if to != pair_of(rel):
                edges.setdefault(to, rel.as_posix())
    return graph


def circles(graph):
    """The strongly connected groups of more than one pair (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    for root in graph:
        if root in index:
            continue
        work = [(root, iter(graph.get(root, {})))]
        index[root] = low[root] = len(index)
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        top = stack.pop()
                        on_stack.discard(top)
                        group.append(top)
                        if top == node:
                            break
                    if len(group) > 1:
                        found.append(sorted(group))
            elif child not in index:
                index[child] = low[child] = len(index)
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(graph.get(child, {}))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])
    return found


def main():
    src, order = Path(sys.argv[1]), sys.argv[2:]
    graph = read_graph(src)
    rank = {folder: i for i, folder in enumerate(order)}
    faults = []
    for group in circles(graph):
        members = set(group)
        faults.append("a circle of includes between " + ", ".join(group) + ":")
        for a in group:
            for b, where in graph[a].items():
                if b in members:
                    faults.append(f"  {where} includes {b}.h")
    for a, edges in graph.items():
        lower = a.split("/")[0]
        for b, where in edges.items():
            upper = b.split("/")[0]
            if lower == upper:
                continue
            if lower in rank and upper not in rank:
                faults.append(f"{where} includes {b}.h, which is in no library")
            elif lower in rank and rank[upper] > rank[lower]:
                faults.append(f"{where} includes {b}.h from {upper}/, a library above {lower}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
