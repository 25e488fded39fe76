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
target, at most 1.2 in every engine, or the run ends with status 1. Needs
both pages, the default build and the browsers (scripts/install-deps web):
    scripts/package-web && scripts/build default && bench/web_page.py [ROUNDS]"""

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
from weight import page_weights  # noqa: E402

SETTLE, MEASURE = 1.0, 3.0
FIRST_FRAME_TARGET = 1.2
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


def summary(values, digits=1):
    return "%.*f (%.*f–%.*f)" % (digits, statistics.median(values), digits, min(values),
                                  digits, max(values))


def print_weights(name, folder):
    print("| file of %s | raw bytes | gzip -9 bytes |\n|---|---|---|" % name)
    rows = page_weights(folder)
    for path, raw, packed in rows:
        print("| `%s` | %d | %d |" % (path, raw, packed))
    print("| all | %d | %d |\n" % (sum(r[1] for r in rows), sum(r[2] for r in rows)))


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 8
    folder = web.PAGE_DIR or os.path.join(ROOT, "build-web", "pelvarin-1.0.0-web")
    floor_folder = os.path.join(os.path.dirname(folder), "floor-page")
    print_weights("the page", folder)
    print_weights("the floor page", floor_folder)

    engines = browser.ENGINES
    sides = ("page", "floor page")
    results = {(engine, side, key): [] for engine in engines for side in sides
               for key in ("clear", "shown", "paced", "unpaced", "ratio")}
    results.update({("desktop", "", "shown"): [], ("desktop", "", "unpaced"): []})
    servers = {"page": web.Server(folder), "floor page": web.Server(floor_folder)}
    try:
        with harness.VirtualDisplay() as display:
            for _ in range(rounds):
                for engine in engines:
                    for side, server in servers.items():
                        clear, shown, paced = web_run(server, engine, False)
                        results[engine, side, "clear"].append(clear)
                        results[engine, side, "shown"].append(shown)
                        results[engine, side, "paced"].append(paced)
                        if browser.backend(engine).draws_unpaced:
                            results[engine, side, "unpaced"].append(
                                web_run(server, engine, True)[2])
                    results[engine, "page", "ratio"].append(
                        results[engine, "page", "shown"][-1] /
                        results[engine, "floor page", "shown"][-1])
                first, frame = desktop_run(display, ROOT)
                results["desktop", "", "shown"].append(first)
                results["desktop", "", "unpaced"].append(frame)
    finally:
        for server in servers.values():
            server.close()
    columns = [(engine, side) for engine in engines for side in sides] + [("desktop", "")]
    print("| measure (ms, median of %d rounds, range) | %s |" % (rounds, " | ".join(
        "%s, %s" % (browser.backend(engine).title, side) for engine, side in columns[:-1])
        + " | desktop program"))
    print("|---" * (len(columns) + 1) + "|")
    for key, measure in (("clear", "to the first frame's clear"),
                         ("shown", "to the first frame shown (the next clear)"),
                         ("paced", "frame time, paced by animation frames"),
                         ("unpaced", "frame time, unpaced")):
        print("| %s | %s |" % (measure, " | ".join(
            summary(results[engine, side, key]) if results.get((engine, side, key)) else "—"
            for engine, side in columns)))

    print("\n| first frame shown, page ÷ floor page (median of %d rounds, range) "
          "| target | met |\n|---|---|---|" % rounds)
    missed = 0
    for engine in engines:
        ratios = results[engine, "page", "ratio"]
        met = statistics.median(ratios) <= FIRST_FRAME_TARGET
        missed += not met
        print("| %s: %s | ≤ %.1f | %s |" % (browser.backend(engine).title, summary(ratios, 2),
                                           FIRST_FRAME_TARGET, "yes" if met else "no"))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
