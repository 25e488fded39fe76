#!/usr/bin/env python3
"""The verdict of scripts/bench, from the real summariser
(bench/summarise_runs.py) over run outputs written as the benchmarks print
them: which targets are met or missed on the medians of the runs, that a
missed or unmeasured instruction-count target turns the exit status
non-zero, and that times and memory, however bad, are never judged; and
that the README's Performance table has the rows and targets the
benchmark's table ends with."""

import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SUMMARISER = os.path.join(ROOT, "bench", "summarise_runs.py")

# One run's figures near the published ones: every target met.
FIGURES = {
    "own_quads": 1497, "own_cubes": 1496, "clear_and_swap": 4_106_154, "quads": 13_570_975,
    "cubes": 46_927_168, "floor_quads": 12_623_728, "gears": 13_011_314,
    "matrices_ours": 2966, "matrices_glm": 2563, "matrices_glm_double": 3499,
    "clear_and_swap_ms": 0.97, "quads_ms": 2.72, "cubes_ms": 8.08, "gears_ms": 2.22,
}


def run_output(figures, times=True):
    """One run's output, in the lines the benchmarks print; without times,
    as scripts/bench --quick makes it: the instruction counts alone."""
    f = {**FIGURES, **figures}
    lines = []
    if times:
        lines += [
            "frame              292.00     216.00     308.00         1.35          0.95",
            "clear-and-swap          %.3f     1.00" % f["clear_and_swap_ms"],
            "quads-1                 %.3f     2.80" % f["quads_ms"],
            "cubes-1                 %.3f     8.33" % f["cubes_ms"],
            "glxgears, 800 x 600            %.3f ms a frame (its last 5 s)" % f["gears_ms"],
            "clear-and-swap loop, cold cache     112.0           68.8",
            "program, cold cache                 382.0           97.9",
            "clear-and-swap loop, warm cache     112.0           69.0",
            "program, warm cache                 291.0           95.2",
        ]
    for view, total, own in (("clear-and-swap", f["clear_and_swap"], 40),
                             ("quads-1", f["quads"], f["own_quads"]),
                             ("cubes-1", f["cubes"], f["own_cubes"]),
                             ("floor-quads-1", f["floor_quads"], 1497)):
        lines.append("%s: %s instructions per frame, %s in the program's own code"
                     % (view, "{:,}".format(total), "{:,}".format(own)))
    lines.append("glxgears: %s instructions per frame, 800 x 600, 20 frames"
                 % "{:,}".format(f["gears"]))
    for side, key in (("pelvarin", "matrices_ours"), ("glm", "matrices_glm"),
                      ("glm-double", "matrices_glm_double")):
        if f[key] is not None:
            lines.append("one frame's matrices, %s: %d instructions" % (side, f[key]))
    return "\n".join(lines) + "\n"


# (name, each run's figures changed from FIGURES, times measured, exit status,
#  a line the verdict shows)
CASES = [
    ("every target met", [{}], True, 0, "met all 4 instruction-count targets"),
    ("own code one instruction over", [{"own_quads": 1501}], True, 1,
     "| instructions a frame in our own code, quads / cubes | 1,501 / 1,496 | ≤ 1,500 | missed |"),
    ("own code of the cubes over, the quads' under", [{"own_cubes": 1600}], True, 1,
     "missed 1 of 4 instruction-count targets: instructions a frame in our own code"),
    ("own code at the limit", [{"own_quads": 1500, "own_cubes": 1500}], True, 0,
     "| instructions a frame in our own code, quads / cubes | 1,500 / 1,500 | ≤ 1,500 | met |"),
    ("quads over 3.35 times the loop", [{"quads": int(4_106_154 * 3.4)}], True, 1,
     "| instructions a frame, quads ÷ clear-and-swap loop | 3.40 | ≤ 3.35 | missed |"),
    ("a cheaper loop puts the cubes over", [{"clear_and_swap": 4_000_000}], True, 1,
     "| instructions a frame, cubes ÷ clear-and-swap loop | 11.73 | ≤ 11.50 | missed |"),
    ("our matrices dearer than GLM with double-precision trigonometry",
     [{"matrices_ours": 3500}], True, 1,
     "| instructions for one frame's matrices, ours ÷ GLM with double-precision trigonometry"
     " | 1.00 | ≤ 1.00 | missed |"),
    ("the median meets though one run of three misses",
     [{"own_quads": 1520}, {}, {}], True, 0,
     "| instructions a frame in our own code, quads / cubes | 1,497 (1,497–1,520) / 1,496"
     " (every run) |"
     " ≤ 1,500 | met |"),
    ("the median misses though one run of three meets",
     [{"own_quads": 1520}, {"own_quads": 1510}, {}], True, 1,
     "| instructions a frame in our own code, quads / cubes | 1,510 (1,497–1,520) / 1,496"
     " (every run) |"
     " ≤ 1,500 | missed |"),
    ("a target's figure missing from one run is not measured",
     [{}, {"matrices_glm_double": None}], True, 1,
     "| instructions for one frame's matrices, ours ÷ GLM with double-precision trigonometry"
     " | not measured | ≤ 1.00 | missed |"),
    ("frames ten times slower are shown, not judged",
     [{"quads_ms": 27.2, "cubes_ms": 80.8}], True, 0,
     "| frame time, type 1, quads / cubes ÷ clear-and-swap loop | 28.04 / 83.30 | — |  |"),
    ("frames a second from the median frame times",
     [{}], True, 0,
     "| frames a second, type 1, quads / cubes / clear-and-swap loop (llvmpipe, one thread) |"
     " 368 / 124 / 1,031 | — |  |"),
    ("instruction counts alone, as --quick measures", [{}], False, 0,
     "met all 4 instruction-count targets"),
]


class Verdict(unittest.TestCase):
    def summarise(self, runs, times):
        folder = tempfile.mkdtemp(prefix="pelvarin-summarise-")
        self.addCleanup(shutil.rmtree, folder, True)
        paths = []
        for number, figures in enumerate(runs, 1):
            path = os.path.join(folder, "run-%d.txt" % number)
            with open(path, "w", encoding="utf-8") as file:
                file.write(run_output(figures, times))
            paths.append(path)
        return subprocess.run([sys.executable, SUMMARISER, *paths], capture_output=True,
                              text=True, timeout=60)

    def test_targets_judged_on_the_medians(self):
        for name, runs, times, status, line in CASES:
            with self.subTest(name):
                result = self.summarise(runs, times)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(line, result.stdout)

    def test_the_table_ends_the_output_and_a_quick_run_shows_no_times(self):
        quick = self.summarise([{}], False).stdout.splitlines()
        self.assertEqual(quick[-1], "met all 4 instruction-count targets")
        table = quick[quick.index("| measure | Pelvarin | target | verdict |"):-1]
        self.assertEqual(len(table), 2 + 6)
        self.assertFalse([row for row in table if "time" in row or "second" in row
                          or "memory" in row])
        full = self.summarise([{}], True).stdout.splitlines()
        self.assertEqual(len(full[full.index("| measure | Pelvarin | target | verdict |"):-1]),
                         2 + 12)



def readme_rows():
    """The measure and target of each row of the README's Performance table."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as readme:
        section = readme.read().split("\n## Performance\n", 1)[1].split("\n## ", 1)[0]
    rows = [line.strip("|").split("|") for line in section.splitlines()
            if line.startswith("| ") and not line.startswith("| measure ")]
    return [(cells[0].strip(), cells[2].strip()) for cells in rows]


class ReadmeTable(unittest.TestCase):
    def test_the_readme_shows_the_rows_and_targets_the_benchmark_judges(self):
        found = importlib.util.spec_from_file_location("summarise_runs", SUMMARISER)
        summariser = importlib.util.module_from_spec(found)
        found.loader.exec_module(summariser)
        judged = [(measure, "—" if limit is None else "≤ " + summariser.shown(limit))
                  for measure, _, limit in summariser.README_ROWS]
        self.assertEqual(readme_rows(), judged)


if __name__ == "__main__":
    unittest.main()
