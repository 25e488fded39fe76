#!/usr/bin/env python3
"""The page beside the desktop program, measured side by side on one
machine: the page's weight, each file raw and gzipped; navigation to the
first frame and the frame time in each browser engine the tests drive
(headless Chromium on SwiftShader, Firefox ESR and WebKitGTK on llvmpipe
under an Xvfb of their own), paced by animation frames and unpaced where
the engine can draw unpaced; start to first frame and the frame time of
the desktop program under Xvfb (llvmpipe, one rasteriser thread a core).
Runs alternate between them all, and each figure is the median of the runs
with the range beside it. Needs the page, the default build and the
browsers (scripts/install-deps web):
    scripts/package-web && scripts/build default && bench/web_page.py [RUNS]"""

import gzip
import os
import statistics
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, ROOT)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402
import harness  # noqa: E402
import page as web  # noqa: E402

SETTLE, MEASURE = 1.0, 3.0
# When the first frame's clear begins and when the next one does, which the
# browser runs once the first frame has been handed on to be shown.
FIRST_FRAMES = """
(() => {
    const clear = WebGL2RenderingContext.prototype.clear;
    window.clearTimes = [];
    WebGL2RenderingContext.prototype.clear = function (mask) {
        if (window.clearTimes.length < 2) window.clearTimes.push(performance.now());
        return clear.call(this, mask);
    };
})();
"""


def weights(folder):
    rows = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as file:
            raw = file.read()
        rows.append((name, len(raw), len(gzip.compress(raw, 9, mtime=0))))
    return rows


def frame_ms(frames, settle=SETTLE, measure=MEASURE):
    """Milliseconds a frame over `measure` seconds, after `settle` seconds."""
    time.sleep(settle)
    start, count = time.monotonic(), frames()
    time.sleep(measure)
    return 1000 * (time.monotonic() - start) / max(1, frames() - count)


def web_run(server, engine, unpaced):
    page = web.Page(server, hold_clock=False, unpaced=unpaced, scripts=(FIRST_FRAMES,),
                    engine=engine)
    try:
        page.wait_until("window.clearTimes && window.clearTimes.length == 2", "no two frames")
        first = page.evaluate("window.clearTimes")
        return first[0], first[1], frame_ms(page.frames)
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


def summary(values):
    return "%.1f (%.1f–%.1f)" % (statistics.median(values), min(values), max(values))


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    folder = web.PAGE_DIR or os.path.join(ROOT, "build-web", "pelvarin-1.0.0-web")
    print("| file | raw bytes | gzip -9 bytes |\n|---|---|---|")
    rows = weights(folder)
    for name, raw, packed in rows:
        print("| %s | %d | %d |" % (name, raw, packed))
    print("| all | %d | %d |\n" % (sum(r[1] for r in rows), sum(r[2] for r in rows)))

    engines = browser.ENGINES
    results = {(engine, key): [] for engine in engines
               for key in ("clear", "shown", "paced", "unpaced")}
    results.update({("desktop", "shown"): [], ("desktop", "unpaced"): []})
    server = web.Server(folder)
    try:
        with harness.VirtualDisplay() as display:
            for _ in range(runs):
                for engine in engines:
                    clear, shown, paced = web_run(server, engine, False)
                    results[engine, "clear"].append(clear)
                    results[engine, "shown"].append(shown)
                    results[engine, "paced"].append(paced)
                    if browser.backend(engine).draws_unpaced:
                        results[engine, "unpaced"].append(web_run(server, engine, True)[2])
                first, frame = desktop_run(display, ROOT)
                results["desktop", "shown"].append(first)
                results["desktop", "unpaced"].append(frame)
    finally:
        server.close()
    columns = (*engines, "desktop")
    print("| measure (ms, median of %d runs, range) | %s |"
          % (runs, " | ".join(browser.backend(engine).title for engine in engines)
             + " | desktop program"))
    print("|---" * (len(columns) + 1) + "|")
    for key, measure in (("clear", "to the first frame's clear"),
                         ("shown", "to the first frame shown (the next clear)"),
                         ("paced", "frame time, paced by animation frames"),
                         ("unpaced", "frame time, unpaced")):
        print("| %s | %s |" % (measure, " | ".join(
            summary(results[column, key]) if results.get((column, key)) else "—"
            for column in columns)))


if __name__ == "__main__":
    main()
