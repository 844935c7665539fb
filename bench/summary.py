#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the figures of one benchmark run (Google Benchmark JSON) as ratios against their goals."""
import json
import sys


def load(path):
    with open(path, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    by_name, medians = {}, {}
    for run in runs:
        if run.get("error_occurred"):
            continue
        # "figure/case/side/min_time:1.000/real_time" -> "figure/case/side"
        key = "/".join(run["run_name"].split("/")[:3])
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[key] = run
        else:
            by_name[key] = run
    by_name.update(medians)  # of repeated benchmarks, the median round counts
    return by_name


def main():
    runs = load(sys.argv[1])

    def time(key):
        run = runs.get(key)
        return run["real_time"] if run else None

    def counter(key, name):
        run = runs.get(key)
        return run.get(name) if run else None

    def ratio(a, b):
        return a / b if a is not None and b else None

    rows = []  # (figure, what is compared, ratio, goal text, met)

    def at_most(figure, what, value, goal):
        rows.append((figure, what, value, f"<= {goal:.2f}", value is not None and value <= goal))

    def at_least(figure, what, value, goal):
        rows.append((figure, what, value, f">= {goal:.0f}", value is not None and value >= goal))

    for scan in ("grey", "colour"):
        base = f"page_display/{scan}"
        at_most(f"page display, {scan}", "ours / tjDecompress2, in turns",
                counter(f"{base}/side_by_side", "ratio"), 1.10)
        rows.append((f"page display, {scan}", "(ours / tjDecompress2, each run alone)",
                     ratio(time(f"{base}/ours"), time(f"{base}/limit")), "info", None))
        # QImageReader only decodes, so it is compared with our loader alone, without the paint.
        at_most(f"page display, {scan}", "our loader / QImageReader, in turns",
                counter(f"{base}/loader_side_by_side", "ratio"), 1.00)
        rows.append((f"page display, {scan}", "(our loader / QImageReader, each run alone)",
                     ratio(time(f"{base}/loader"), time(f"{base}/qimagereader")), "info", None))
        rows.append((f"page display, {scan}", "(QImageReader / tjDecompress2)",
                     ratio(time(f"{base}/qimagereader"), time(f"{base}/limit")), "info", None))
    for scan in ("grey", "colour"):
        base = f"page_display/a3{scan}"
        at_most(f"page display, A3 600 dpi, {scan}", "ours / tjDecompress2",
                ratio(time(f"{base}/ours"), time(f"{base}/limit")), 1.10)
    at_most("memory of a shown A3 page", "RSS added / decoded size",
            ratio(counter("a3_memory/colour/ours", "added_bytes"), counter("a3_memory/colour/ours", "decoded_bytes")),
            1.15)
    at_most("paint while scrolling an A3 page", "A3 / A4 page, 760 x 300 view",
            ratio(time("a3_scroll_paint/colour/ours"), time("a3_scroll_paint/colour/a4")), 1.20)
    gap = counter("a3_responsiveness/colour/ours", "longest_gap_ms")
    rows.append(("window responsiveness, A3 colour decode", "longest gap between 5 ms ticks (ms)",
                 gap, "<= 30 ms", gap is not None and gap <= 30))
    at_most("step to a note on another page, read ahead", "ours / a note on the same page",
            ratio(time("a3_step/other_page/ours"), time("a3_step/same_page/limit")), 1.5)
    pages = "casepath/5000/pages"
    at_most("page display, name in another case", "other case / exact name (5,000 files)",
            ratio(counter(pages, "other_case_ms"), counter(pages, "exact_ms")), 1.05)
    rows.append(("page display, name in another case", "(lookup alone: other case / exact)",
                 ratio(time("casepath_lookup/5000/other_case"), time("casepath_lookup/5000/exact")), "info", None))
    changed_us = time("casepath_lookup/5000/changed")
    rows.append(("page display, name in another case", "(listing the changed folder / a page shown)",
                 ratio(changed_us / 1000 if changed_us is not None else None, counter(pages, "exact_ms")),
                 "info", None))
    at_most("index load, 1M lines", "ours / plain scan",
            ratio(time("index_load/1m/ours"), time("index_load/1m/limit")), 2.0)
    at_least("index load, 1M lines", "QTreeWidget loader / ours",
             ratio(time("index_load/1m/qtreewidget"), time("index_load/1m/ours")), 10)
    for query, label in (("common", "1 character, most nodes"), ("rare", "4 characters, rare")):
        matches = counter(f"search/{query}/ours", "matches")
        what = "ours / find loop" + (f" ({int(matches)} matches)" if matches is not None else "")
        at_most(f"search keystroke, {label}", what,
                ratio(time(f"search/{query}/ours"), time(f"search/{query}/limit")), 1.5)
    cited = counter("citations/1m/ours", "citations")
    at_most("notes citing each canon place, 1M titles",
            "gathering / plain scan" + (f" ({int(cited)} citations)" if cited is not None else ""),
            ratio(time("citations/1m/ours"), time("citations/1m/limit")), 1.5)
    # An absolute goal: the pane's two lists for one topic, in microseconds against 1 ms.
    at_most("notes citing each canon place, 1M titles", "one lookup / 1 ms",
            ratio(time("citations/lookup/ours"), 1000.0), 1.0)
    at_most("save at exit, 1M nodes", "ours / write + fsync",
            ratio(time("save/1m/ours"), time("save/1m/limit")), 2.0)
    # An absolute goal: what the journal's append and sync add to each mark, in milliseconds.
    ours, plain = time("marks/1000/ours"), time("marks/1000/limit")
    at_most("marks, 1,000 in a row", "ms added per mark by the journal",
            (ours - plain) / 1000 if ours is not None and plain is not None else None, 2.0)
    rows.append(("marks, 1,000 in a row", "(with journal / without)", ratio(ours, plain), "info", None))
    at_most("memory, 1M lines", "peak RSS / UTF-16 text",
            ratio(counter("memory/1m/ours", "peak_rss_bytes"), counter("memory/1m/ours", "text_bytes")), 2.5)
    # The floor: a window showing one line of CJK text in the reader's font, plus looking once
    # at every line of the same index.
    cjk, scan = time("startup/cjk/limit"), time("index_scan/100k/limit")
    floor = cjk + scan if cjk is not None and scan is not None else None
    at_most("start-up, 100k lines", "ours / (CJK-label window + index scan)",
            ratio(time("startup/100k/ours"), floor), 1.25)
    at_most("start-up, empty index", "ours / CJK-label window", ratio(time("startup/empty/ours"), cjk), 1.15)
    rows.append(("start-up, 100k lines", "(ours / empty Qt main window)",
                 ratio(time("startup/100k/ours"), time("startup/100k/limit")), "info", None))
    rows.append(("start-up, 100k lines", "(ours / ours with an empty index)",
                 ratio(time("startup/100k/ours"), time("startup/empty/ours")), "info", None))
    rows.append(("start-up", "(one line of CJK text / empty window)",
                 ratio(time("startup/cjk/limit"), time("startup/100k/limit")), "info", None))

    # The page at the size the user chose (bench/pagelook_bench.cpp), each pair in turns.
    at_most("fit page, A3 600 dpi, 1,000 x 700 view", "ours / full tjDecompress2",
            counter("fit_page/a3colour/side_by_side", "ratio"), 0.25)
    rows.append(("fit page, A3 600 dpi: its decode at 1/8", "(ours / libjpeg-turbo's own 1/8)",
                 counter("fit_page/a3colour/eighth_side_by_side", "ratio"), "info", None))
    at_most("fit width, A4 300 dpi, 1,000 wide view", "ours / natural size display",
            counter("fit_width/a4colour/side_by_side", "ratio"), 0.60)
    at_most("paint while scrolling at fit width", "fit width / natural size",
            counter("fit_width_scroll/a4colour/side_by_side", "ratio"), 1.20)
    at_most("zoom step (Ctrl+plus) on an A4 page", "window's thread / one frame (16.7 ms)",
            counter("zoom_step/a4colour/ours", "frames"), 1.00)
    at_most("start-up with resume, 100k lines", "with resume / without",
            ratio(time("startup/resume/ours"), time("startup/100k/ours")), 1.05)

    # The help window (bench/help_bench.cpp); its times are in milliseconds.
    at_most("help contents, 2,000 topics", "window opening the book / 200 ms",
            ratio(time("help_contents/2000/ours"), 200.0), 1.0)
    rows.append(("help contents, 2,000 topics", "(ours / opening the archive and reading the .hhc)",
                 ratio(time("help_contents/2000/ours"), time("help_contents/2000/limit")), "info", None))
    at_most("help search index, 2,000 topics", "longest event-loop stall while it builds / 50 ms",
            ratio(time("help_search/2000/stall"), 50.0), 1.0)
    at_most("help search index, 2,000 topics", "building it / reading every topic",
            ratio(time("help_search/2000/ours"), time("help_search/2000/limit")), 3.0)
    rows.append(("help, reading every topic", "(through vorundel-chm / chmlib in process)",
                 ratio(time("help_search/2000/limit"), time("help_search/2000/inprocess")), "info", None))
    rows.append(("help, opening the book's archive", "(confined helper / unconfined)",
                 ratio(time("help_open/2000/confined"), time("help_open/2000/unconfined")), "info", None))
    rows.append(("help, reading every topic", "(confined helper / unconfined)",
                 ratio(time("help_search/2000/limit"), time("help_search/2000/unconfined")), "info", None))

    # A metafile through the child: within 1.3 times the in-process time, or 15 ms more.
    # The paced rows leave 100 ms between pages, as a reader turning them does.
    for case, label in (("small_wmf", "small WMF"), ("large_emf", "large EMF"),
                        ("small_wmf_paced", "small WMF, paced"), ("large_emf_paced", "large EMF, paced")):
        child, inproc = time(f"metafile/{case}/child"), time(f"metafile/{case}/inprocess")
        value = ratio(child, inproc)
        extra = child - inproc if child is not None and inproc is not None else None
        met = value is not None and (value <= 1.3 or extra <= 15.0)
        what = "child / in process" + (f" (+{extra:.1f} ms)" if extra is not None else "")
        rows.append((f"metafile page, {label}", what, value, "<= 1.30 or +15 ms", met if value is not None else False))

    header = ("Figure", "Compared", "Ratio", "Goal", "Met")
    table = [header] + [
        (f, w, "n/a" if r is None else f"{r:.2f}", g, "" if m is None else ("yes" if m else "NO"))
        for f, w, r, g, m in rows
    ]
    widths = [max(len(row[i]) for row in table) for i in range(len(header))]
    line = lambda row: "| " + " | ".join(c.ljust(widths[i]) for i, c in enumerate(row)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in table[1:]:
        print(line(row))
    return 0 if all(m is not False for *_, m in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
