#!/usr/bin/env python3
#  summarise_runs.py
#  Each figure of several scripts/bench runs as its median and its range over
#  the runs, then the README's Performance table with each target judged on
#  the medians. A ratio is taken within each run first, so it compares
#  figures measured side by side. Only instruction counts have targets:
#  times and memory move with the machine's load and are shown, never judged.
#  Exits 1 when a target is missed or was not measured.
#
#    summarise_runs.py RUN_OUTPUT...
import re
import statistics
import sys

# The benchmarks' own short names, as the figures are called here and in the README.
VIEWS = {"clear-and-swap": "clear-and-swap loop", "glxgears": "glxgears at 800 x 600"}
for _shape in ("quads", "cubes"):
    for _look in ("1", "2", "3"):
        VIEWS["%s-%s" % (_shape, _look)] = "%s type %s" % (_shape, _look)
        VIEWS["floor-%s-%s" % (_shape, _look)] = "floor of %s type %s" % (_shape, _look)
    VIEWS["%s-wireframe" % _shape] = "wireframe %s" % _shape
SIDES = {"pelvarin": "ours", "glm": "GLM", "glm-double": "GLM with double-precision trigonometry"}
STARTS = {"clear-and-swap loop": "clear-and-swap loop", "program": "program"}
LOOP = VIEWS["clear-and-swap"]
TRIG = SIDES["glm-double"]

VIEW = r"clear-and-swap|quads-[123]|cubes-[123]|quads-wireframe|cubes-wireframe"
OPERATIONS = {"rotate": "rotate", "perspective": "perspective", "frame": "one frame's matrices"}
PATTERNS = [
    (re.compile(r"^(rotate|perspective|frame)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+[\d.]+\s+[\d.]+$"),
     lambda m: {"ns, %s, %s" % (OPERATIONS[m[1]], side): value
                for side, value in zip(SIDES.values(), m.groups()[1:])}),
    (re.compile(r"^(%s)\s+([\d.]+)\s+[\d.]+$" % VIEW),
     lambda m: {"frame ms, " + VIEWS[m[1]]: m[2]}),
    (re.compile(r"^glxgears, 800 x 600\s+([\d.]+) ms"),
     lambda m: {"frame ms, " + VIEWS["glxgears"]: m[1]}),
    (re.compile(r"^(clear-and-swap loop|program), (cold|warm) cache\s+([\d.]+)\s+([\d.]+)$"),
     lambda m: {"first frame ms, %s, %s cache" % (STARTS[m[1]], m[2]): m[3],
                "peak MiB, %s, %s cache" % (STARTS[m[1]], m[2]): m[4]}),
    (re.compile(r"^(\S+): ([\d,]+) instructions per frame, ([\d,]+) in the program's own code$"),
     lambda m: {"instructions, " + VIEWS[m[1]]: m[2].replace(",", ""),
                "own-code instructions, " + VIEWS[m[1]]: m[3].replace(",", "")}),
    (re.compile(r"^one frame's matrices, (\S+): (\d+) instructions$"),
     lambda m: {"instructions, one frame's matrices, " + SIDES[m[1]]: m[2]}),
    (re.compile(r"^glxgears: ([\d,]+) instructions per frame"),
     lambda m: {"instructions, " + VIEWS["glxgears"]: m[1].replace(",", "")}),
]


def ratios():
    """(name, numerator, denominator): figures of one run divided."""
    table = []
    for operation in ("one frame's matrices", "rotate"):
        for side in ("GLM", TRIG):
            table.append(("%s in time, ours / %s" % (operation, side),
                          "ns, %s, ours" % operation, "ns, %s, %s" % (operation, side)))
    for side in ("GLM", TRIG):
        table.append(("instructions, one frame's matrices, ours / " + side,
                      "instructions, one frame's matrices, ours",
                      "instructions, one frame's matrices, " + side))
    for cache in ("cold", "warm"):
        table.append(("first frame, program / %s, %s cache" % (LOOP, cache),
                      "first frame ms, program, %s cache" % cache,
                      "first frame ms, %s, %s cache" % (LOOP, cache)))
    for view in VIEWS.values():
        if view != LOOP:
            table.append(("frame time, %s / %s" % (view, LOOP), "frame ms, " + view,
                          "frame ms, " + LOOP))
            table.append(("instructions, %s / %s" % (view, LOOP), "instructions, " + view,
                          "instructions, " + LOOP))
        if view.startswith("floor of "):
            drawn = view[len("floor of "):]
            table.append(("instructions, %s / its floor" % drawn, "instructions, " + drawn,
                          "instructions, " + view))
    return table


RATIOS = ratios()


def figures_of(path):
    figures = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            for pattern, read in PATTERNS:
                match = pattern.match(line.strip())
                if match:
                    figures.update({name: float(value) for name, value in read(match).items()})
    for name, numerator, denominator in RATIOS:
        if figures.get(numerator) and figures.get(denominator):
            figures[name] = figures[numerator] / figures[denominator]
    for view in VIEWS.values():
        if figures.get("frame ms, " + view):
            figures["frames a second, " + view] = 1000.0 / figures["frame ms, " + view]
    for cache in ("cold", "warm"):
        program, loop = ("peak MiB, program, %s cache" % cache,
                         "peak MiB, %s, %s cache" % (LOOP, cache))
        if program in figures and loop in figures:
            figures["peak MiB, program - %s, %s cache" % (LOOP, cache)] = (
                figures[program] - figures[loop])
    return figures


# The README's Performance table, row by row: what it measures, the figures
# it shows (joined by " / "), and the target the figures are held to, at
# most a limit (instruction counts alone), or None.
README_ROWS = [
    ("instructions a frame in our own code, quads / cubes",
     ("own-code instructions, quads type 1", "own-code instructions, cubes type 1"), 1500),
    ("instructions a frame, quads ÷ " + LOOP, ("instructions, quads type 1 / " + LOOP,), 3.35),
    ("instructions a frame, cubes ÷ " + LOOP, ("instructions, cubes type 1 / " + LOOP,), 11.5),
    ("instructions for one frame's matrices, ours ÷ " + TRIG,
     ("instructions, one frame's matrices, ours / " + TRIG,), 1.0),
    ("instructions a frame, quads ÷ the same calls with the least shader that samples both"
     " textures", ("instructions, quads type 1 / its floor",), None),
    ("instructions a frame, glxgears at 800 × 600 ÷ " + LOOP,
     ("instructions, glxgears at 800 x 600 / " + LOOP,), None),
    ("frames a second, type 1, quads / cubes / %s (llvmpipe, one thread)" % LOOP,
     ("frames a second, quads type 1", "frames a second, cubes type 1",
      "frames a second, " + LOOP), None),
    ("frame time, type 1, quads / cubes ÷ " + LOOP,
     ("frame time, quads type 1 / " + LOOP, "frame time, cubes type 1 / " + LOOP), None),
    ("frame time, glxgears at 800 × 600 ÷ " + LOOP,
     ("frame time, glxgears at 800 x 600 / " + LOOP,), None),
    ("start to first frame, program ÷ %s, warm / cold shader cache" % LOOP,
     ("first frame, program / %s, warm cache" % LOOP,
      "first frame, program / %s, cold cache" % LOOP), None),
    ("extra peak memory over the %s, warm / cold shader cache, MiB" % LOOP,
     ("peak MiB, program - %s, warm cache" % LOOP, "peak MiB, program - %s, cold cache" % LOOP),
     None),
    ("one frame's matrices in time, ours ÷ GLM / ÷ " + TRIG,
     ("one frame's matrices in time, ours / GLM",
      "one frame's matrices in time, ours / " + TRIG), None),
]


def shown(value):
    return "%.2f" % value if abs(value) < 100 else "{:,.0f}".format(value)


def with_range(values):
    """The median, and the range over the runs in brackets."""
    middle, low, high = statistics.median(values), min(values), max(values)
    if len(values) == 1:
        return shown(middle)
    if shown(low) == shown(high):
        return "%s (every run)" % shown(middle)
    return "%s (%s–%s)" % (shown(middle), shown(low), shown(high))


def readme_table(runs):
    """The README's rows that the runs measured, each with its verdict, and
    the measures whose target was missed or not measured."""
    rows, missed = [], []
    for measure, names, limit in README_ROWS:
        measured = all(name in run for run in runs for name in names)
        if not measured and limit is None:
            continue
        if measured:
            medians = [statistics.median(run[name] for run in runs) for name in names]
            value = " / ".join(with_range([run[name] for run in runs]) for name in names)
        else:
            value = "not measured"
        target, verdict = "—", ""
        if limit is not None:
            target = "≤ " + shown(limit)
            verdict = "met" if measured and max(medians) <= limit else "missed"
            if verdict == "missed":
                missed.append(measure)
        rows.append((measure, value, target, verdict))
    return rows, missed


def main(paths):
    runs = [figures_of(path) for path in paths]
    names = [name for name in runs[0] if all(name in run for run in runs)]
    shown_own = {"own-code instructions, quads type 1", "own-code instructions, cubes type 1"}
    names = [name for name in names if not name.startswith("own-code ") or name in shown_own]
    width = max(len(name) for name in names)
    print("%-*s %14s %27s %8s" % (width, "figure", "median", "range over the runs", "± half"))
    for name in names:
        values = [run[name] for run in runs]
        middle = statistics.median(values)
        spread = (max(values) - min(values)) / 2 / abs(middle) * 100 if middle else 0.0
        print("%-*s %14s %27s %7.1f%%" % (width, name, shown(middle),
                                             "%s - %s" % (shown(min(values)), shown(max(values))),
                                             spread))
    rows, missed = readme_table(runs)
    print("\nThe README's table: medians of %d run%s, the range over them in brackets; only"
          " instruction counts are held to targets" % (len(runs), "" if len(runs) == 1 else "s"))
    print("| measure | Pelvarin | target | verdict |\n|---|---|---|---|")
    for row in rows:
        print("| %s |" % " | ".join(row))
    judged = sum(1 for row in rows if row[2] != "—")
    if missed:
        print("missed %d of %d instruction-count targets: %s" % (len(missed), judged,
                                                                  "; ".join(missed)))
        return 1
    print("met all %d instruction-count targets" % judged)
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: summarise_runs.py RUN_OUTPUT...")
    sys.exit(main(sys.argv[1:]))
