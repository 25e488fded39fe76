#!/usr/bin/env python3
"""The page beside the floor page and the desktop program, measured side by
side on one machine: each page's weight, each file raw and gzipped;
navigation to the first frame and the frame time in each browser engine the
tests drive (headless Chromium on SwiftShader, Firefox ESR and WebKitGTK on
llvmpipe under an Xvfb of their own), paced by animation frames and unpaced
where the engine can draw unpaced, of the page and of the floor page
(bench/floor_page/: GLFW's window on WebGL 2 cleared each frame, built with
the page's own flags); start to first frame and the frame time of the
desktop program under Xvfb (llvmpipe, one rasteriser thread a core). Rounds
alternate between them all, and each figure is the median of the rounds
with the range beside it; the ratio of the page's first frame to the floor
page's is taken within each round, and its median judged against its
target, at most 1.2 in every engine, or the run ends with status 1. Each
load times the moments of its start (tests/web/start_moments.py), so that
the run shows where each first frame's time goes, and the page's own start,
from its context to its first clear, beside what the target leaves for all
the page adds. Needs both pages, the default build and the browsers
(scripts/install-deps web):
    scripts/package-web && scripts/build default && bench/web_page.py [ROUNDS]"""

import collections
import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
sys.path.insert(0, ROOT)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402
import harness  # noqa: E402
import page as web  # noqa: E402
from start_moments import (CONTEXT_MADE, FIRST_CLEAR, FIRST_SHOWN, MOMENTS, SCRIPT,  # noqa: E402
                           start_moments, wait_for_first_frame)
from weight import page_weights  # noqa: E402

SETTLE, MEASURE = 1.0, 3.0
FIRST_FRAME_TARGET = 1.2


def frame_ms(frames, settle=SETTLE, measure=MEASURE):
    """Milliseconds a frame over `measure` seconds, after `settle` seconds."""
    time.sleep(settle)
    start, count = time.monotonic(), frames()
    time.sleep(measure)
    return 1000 * (time.monotonic() - start) / max(1, frames() - count)


def web_run(server, engine, unpaced):
    """The moments of one load's start, and its frame time."""
    page = web.Page(server, hold_clock=False, unpaced=unpaced, scripts=(SCRIPT,), engine=engine)
    try:
        wait_for_first_frame(page)
        return start_moments(page), frame_ms(page.frames)
    finally:
        page.close()


def desktop_run(display, workdir):
    start = time.monotonic()
    program = harness.Program(display, workdir, env={"LP_NUM_THREADS": str(os.cpu_count())})
    try:
        while program.frames() < 1:
            time.sleep(0.001)
        first = 1000 * (time.monotonic() - start)
        return first, frame_ms(program.frames)
    finally:
        program.kill()


def summary(values, digits=1):
    return "%.*f (%.*f–%.*f)" % (digits, statistics.median(values), digits, min(values),
                                  digits, max(values))


def print_weights(name, folder):
    print("| file of %s | raw bytes | gzip -9 bytes |\n|---|---|---|" % name)
    rows = page_weights(folder)
    for path, raw, packed in rows:
        print("| `%s` | %d | %d |" % (path, raw, packed))
    print("| all | %d | %d |\n" % (sum(r[1] for r in rows), sum(r[2] for r in rows)))


def print_table(header, rows, columns):
    print("| %s | %s |" % (header, " | ".join(columns)))
    print("|---" * (len(columns) + 1) + "|")
    for name, values in rows:
        print("| %s | %s |" % (name, " | ".join(summary(v) if v else "—" for v in values)))
    print()


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    folder = web.PAGE_DIR or os.path.join(ROOT, "build-web", "pelvarin-1.0.0-web")
    floor_folder = os.path.join(os.path.dirname(folder), "floor-page")
    print_weights("the page", folder)
    print_weights("the floor page", floor_folder)

    engines = browser.ENGINES
    sides = ("page", "floor page")
    results = collections.defaultdict(list)
    servers = {"page": web.Server(folder), "floor page": web.Server(floor_folder)}
    try:
        with harness.VirtualDisplay() as display:
            for _ in range(rounds):
                for engine in engines:
                    for side, server in servers.items():
                        moments, paced = web_run(server, engine, False)
                        for moment, ms in moments.items():
                            results[engine, side, moment].append(ms)
                        results[engine, side, "paced"].append(paced)
                        if browser.backend(engine).draws_unpaced:
                            results[engine, side, "unpaced"].append(
                                web_run(server, engine, True)[1])
                    results[engine, "page", "ratio"].append(
                        results[engine, "page", FIRST_SHOWN][-1] /
                        results[engine, "floor page", FIRST_SHOWN][-1])
                    results[engine, "page", "own start"].append(
                        results[engine, "page", FIRST_CLEAR][-1] -
                        results[engine, "page", CONTEXT_MADE][-1])
                first, frame = desktop_run(display, ROOT)
                results["desktop", "", FIRST_SHOWN].append(first)
                results["desktop", "", "unpaced"].append(frame)
    finally:
        for server in servers.values():
            server.close()

    columns = [(engine, side) for engine in engines for side in sides]
    titles = ["%s, %s" % (browser.backend(engine).title, side) for engine, side in columns]
    print_table("measure (ms, median of %d rounds, range)" % rounds, [
        (measure, [results[engine, side, key] for engine, side in columns + [("desktop", "")]])
        for key, measure in ((FIRST_CLEAR, "to the first frame's clear"),
                             (FIRST_SHOWN, "to the first frame shown (the next clear)"),
                             ("paced", "frame time, paced by animation frames"),
                             ("unpaced", "frame time, unpaced"))], titles + ["desktop program"])
    print_table("moment of the start (ms from navigation, median of %d rounds, range)" % rounds,
                [(moment, [results[engine, side, moment] for engine, side in columns])
                 for moment in MOMENTS], titles)

    print("| engine | first frame shown, page ÷ floor page | target | met "
          "| the page's own start, its context to its first clear (ms) "
          "| what the target leaves for all the page adds (ms) |\n|---|---|---|---|---|---|")
    missed = 0
    for engine in engines:
        ratios = results[engine, "page", "ratio"]
        met = statistics.median(ratios) <= FIRST_FRAME_TARGET
        missed += not met
        floor_page_shown = results[engine, "floor page", FIRST_SHOWN]
        allowance = [(FIRST_FRAME_TARGET - 1) * ms for ms in floor_page_shown]
        print("| %s | %s | ≤ %.1f | %s | %s | %s |" % (
            browser.backend(engine).title, summary(ratios, 2), FIRST_FRAME_TARGET,
            "yes" if met else "no", summary(results[engine, "page", "own start"]),
            summary(allowance)))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
