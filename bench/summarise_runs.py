#!/usr/bin/env python3
#  summarise_runs.py
#  Each figure of several scripts/bench runs as its median and its range over
#  the runs. A ratio is taken within each run first, so it compares figures
#  measured side by side.
#
#    summarise_runs.py RUN_OUTPUT...
import re
import statistics
import sys

VIEWS = r"bare|quads-[123]|cubes-[123]|quads-wireframe|cubes-wireframe"
PATTERNS = [
    (re.compile(r"^(rotate|perspective|frame)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+[\d.]+\s+[\d.]+$"),
     lambda m: {"math %s ns, pelvarin" % m[1]: m[2], "math %s ns, GLM" % m[1]: m[3],
                "math %s ns, fair peer" % m[1]: m[4]}),
    (re.compile(r"^(%s)\s+([\d.]+)\s+[\d.]+$" % VIEWS),
     lambda m: {"frame ms, %s" % m[1]: m[2]}),
    (re.compile(r"^glxgears, 800 x 600\s+([\d.]+) ms"), lambda m: {"frame ms, glxgears": m[1]}),
    (re.compile(r"^(bare loop|program), (cold|warm) cache\s+([\d.]+)\s+([\d.]+)$"),
     lambda m: {"first frame ms, %s, %s" % (m[1].split()[0], m[2]): m[3],
                "peak MiB, %s, %s" % (m[1].split()[0], m[2]): m[4]}),
    (re.compile(r"^(\S+): ([\d,]+) instructions per frame, ([\d,]+) in the program's own code$"),
     lambda m: {"instructions, %s" % m[1]: m[2].replace(",", ""),
                "own instructions, %s" % m[1]: m[3].replace(",", "")}),
    (re.compile(r"^one frame's matrices, (\S+): (\d+) instructions$"),
     lambda m: {"instructions, matrices of a frame, %s" % m[1]: m[2]}),
    (re.compile(r"^glxgears: ([\d,]+) instructions per frame"),
     lambda m: {"instructions, glxgears": m[1].replace(",", "")}),
]

# (name, numerator, denominator): figures of one run divided.
RATIOS = [("math frame, pelvarin / GLM", "math frame ns, pelvarin", "math frame ns, GLM"),
          ("math frame, pelvarin / fair peer", "math frame ns, pelvarin", "math frame ns, fair peer"),
          ("math rotate, pelvarin / fair peer", "math rotate ns, pelvarin", "math rotate ns, fair peer"),
          ("first frame, program / bare, cold", "first frame ms, program, cold",
           "first frame ms, bare, cold"),
          ("first frame, program / bare, warm", "first frame ms, program, warm",
           "first frame ms, bare, warm"),
          ("instructions, matrices of a frame, pelvarin / GLM",
           "instructions, matrices of a frame, pelvarin", "instructions, matrices of a frame, glm"),
          ("instructions, matrices of a frame, pelvarin / fair peer",
           "instructions, matrices of a frame, pelvarin", "instructions, matrices of a frame, fair")]
for view in ("quads-1", "quads-2", "quads-3", "cubes-1", "cubes-2", "cubes-3", "quads-wireframe",
             "cubes-wireframe", "glxgears"):
    RATIOS.append(("frame time, %s / bare" % view, "frame ms, %s" % view, "frame ms, bare"))
for view in ("quads-1", "quads-2", "quads-3", "cubes-1", "glxgears"):
    RATIOS.append(("instructions, %s / bare" % view, "instructions, %s" % view, "instructions, bare"))
for view in ("quads-1", "quads-2", "quads-3", "cubes-1"):
    RATIOS.append(("instructions, floor-%s / bare" % view, "instructions, floor-%s" % view,
                   "instructions, bare"))
    RATIOS.append(("instructions, %s / its floor" % view, "instructions, %s" % view,
                   "instructions, floor-%s" % view))

SHOWN_OWN = ("own instructions, quads-1", "own instructions, cubes-1")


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
    for cache in ("cold", "warm"):
        program, bare = "peak MiB, program, " + cache, "peak MiB, bare, " + cache
        if program in figures and bare in figures:
            figures["peak MiB, program - bare, " + cache] = figures[program] - figures[bare]
    return figures


def shown(value):
    return "%.2f" % value if abs(value) < 100 else "{:,.0f}".format(value)


def main():
    runs = [figures_of(path) for path in sys.argv[1:]]
    names = [name for name in runs[0] if all(name in run for run in runs)]
    names = [name for name in names if not name.startswith("own ") or name in SHOWN_OWN]
    print("%-56s %14s %27s %8s" % ("figure", "median", "range over the runs", "± half"))
    for name in sorted(names):
        values = [run[name] for run in runs]
        middle = statistics.median(values)
        spread = (max(values) - min(values)) / 2 / abs(middle) * 100 if middle else 0.0
        print("%-56s %14s %27s %7.1f%%" % (name, shown(middle),
                                             "%s - %s" % (shown(min(values)), shown(max(values))),
                                             spread))


if __name__ == "__main__":
    main()
