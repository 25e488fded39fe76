#!/usr/bin/env python3
#  callgrind_per_frame.py
#  Instructions per frame from two callgrind runs of the same view that differ
#  only in their frame count: start-up and shutdown cancel in the difference.
#
#    callgrind_per_frame.py LABEL OWN_OBJECT FRAMES_A OUT_A FRAMES_B OUT_B
#
#  "Own code" is the self cost of every function in OWN_OBJECT, the benchmark
#  executable, into which the program's libraries are linked statically; the
#  shared libraries (libc, libm, GLFW, X, Mesa) and llvmpipe's generated code
#  are the rest.
import collections
import os
import re
import sys

NAME = re.compile(r"\((\d+)\)(?: (.*))?")


def resolve(table, value):
    """Names are compressed: "(id) name" defines an id, "(id)" reuses it."""
    match = NAME.fullmatch(value.strip())
    if not match:
        return value.strip()
    key, name = match.groups()
    if name is not None:
        table[key] = name
    return table.get(key, key)


def self_costs(path):
    """Self instruction counts per (object, function) of one callgrind output."""
    objects, functions = {}, {}
    costs = collections.Counter()
    current_object, current_function = "???", "???"
    skip_next_cost = False
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("ob="):
                current_object = resolve(objects, line[3:])
            elif line.startswith("fn="):
                current_function = resolve(functions, line[3:])
            elif line.startswith("cob="):
                resolve(objects, line[4:])
            elif line.startswith("cfn="):
                resolve(functions, line[4:])
            elif line.startswith("calls="):
                # The cost line after a call is the callee's inclusive cost.
                skip_next_cost = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                if skip_next_cost:
                    skip_next_cost = False
                    continue
                fields = line.split()
                if len(fields) >= 2:
                    costs[(current_object, current_function)] += int(fields[1])
    return costs


def main():
    label, own, frames_a, path_a, frames_b, path_b = sys.argv[1:7]
    frames = int(frames_b) - int(frames_a)
    delta = self_costs(path_b)
    delta.subtract(self_costs(path_a))

    per_object = collections.Counter()
    own_functions = collections.Counter()
    for (obj, function), cost in delta.items():
        name = os.path.basename(obj)
        per_object[name] += cost
        if name == own:
            own_functions[function] += cost
    total = sum(per_object.values()) / frames
    own_total = per_object[own] / frames
    print(f"{label}: {total:,.0f} instructions per frame, {own_total:,.0f} in the program's own code")
    for name, cost in per_object.most_common(6):
        print(f"    {cost / frames:>14,.0f}  {name}")
    for function, cost in own_functions.most_common(5):
        if cost <= 0:
            break
        print(f"    {cost / frames:>14,.0f}  own: {function}")
    print(f"RESULT {label} {total:.0f} {own_total:.0f}")


if __name__ == "__main__":
    main()
