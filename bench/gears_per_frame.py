#!/usr/bin/env python3
#  gears_per_frame.py
#  Instructions per frame of glxgears, which has no frame count of its own,
#  from a callgrind run that dumped its counts before every buffer swap.
#
#    gears_per_frame.py OUT SETTLING FRAMES
#
#  OUT.1, OUT.2, ... are the dumps. Both glvnd's dispatcher and Mesa's driver
#  are named glXSwapBuffers, so a swap makes two dumps, the first of a few
#  instructions: a dump that small joins the frame that follows it. The first
#  SETTLING frames are skipped (shaders compile), the next FRAMES averaged.
import re
import sys

TOTALS = re.compile(r"^totals: (\d+)", re.MULTILINE)
BETWEEN_TWO_NAMESAKES = 1000


def main():
    out, settling, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    costs, pending, part = [], 0, 1
    while len(costs) < settling + frames:
        try:
            with open("%s.%d" % (out, part), encoding="utf-8", errors="replace") as dump:
                match = TOTALS.search(dump.read())
        except FileNotFoundError:
            sys.exit("gears_per_frame.py: glxgears ended after %d frames" % len(costs))
        pending += int(match.group(1)) if match else 0
        if pending >= BETWEEN_TWO_NAMESAKES:
            costs.append(pending)
            pending = 0
        part += 1
    measured = costs[settling:]
    total = sum(measured) / len(measured)
    print(f"glxgears: {total:,.0f} instructions per frame, 800 x 600, {frames} frames")
    print(f"RESULT glxgears {total:.0f} 0")


if __name__ == "__main__":
    main()
