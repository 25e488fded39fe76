#!/usr/bin/env python3
"""Fails when a room of src/, or the executable above them, can include a
header of a room it may not, or cannot include one of a room it may: each
row's own compile command is run on a file that includes every header of
each room, preprocessing only. The rows, and what each may include, are
the build's rooms table (cmake/rooms.cmake): a row may include the rooms
it names and those that their headers show.

    room_includes.py BUILD/compile_commands.json BUILD/rooms.json"""
import json
import os
import shlex
import subprocess
import sys
import tempfile


def may_include(row, rows):
    """The rooms ROW's code may include besides its own."""
    shown = {room for other in rows if other["room"] in row["includes"] for room in other["shows"]}
    return set(row["includes"]) | shown


def row_commands(entries, rows):
    """One compile command of each row's target, by the target's name."""
    commands = {}
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        for row in rows:
            if "CMakeFiles/%s.dir/" % row["target"] in arguments[arguments.index("-o") + 1]:
                commands.setdefault(row["target"], (entry["directory"], arguments))
    return commands


def probe(directory, arguments, path):
    """The command with its source and object swapped for preprocessing `path`."""
    output = arguments.index("-o")
    kept = arguments[:output] + [a for a in arguments[output + 2:] if a != "-c"]
    kept = [a for a in kept if not os.path.isabs(a) or not a.endswith((".cpp", ".c"))]
    return subprocess.run(kept + ["-E", "-o", os.devnull, path], cwd=directory,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          universal_newlines=True)


def main():
    with open(sys.argv[1], encoding="utf-8") as commands:
        entries = json.load(commands)
    with open(sys.argv[2], encoding="utf-8") as table:
        rows = json.load(table)
    rooms_folder = os.path.join(os.path.dirname(os.path.abspath(sys.argv[2])), "rooms")
    rooms = sorted(row["room"] for row in rows if row["room"])
    commands = row_commands(entries, rows)
    failures = ["no compile command of %s" % row["target"] for row in rows
                if row["target"] not in commands]
    with tempfile.TemporaryDirectory() as scratch:
        for row in rows:
            if row["target"] not in commands:
                continue
            directory, arguments = commands[row["target"]]
            allowed = may_include(row, rows)
            for other in rooms:
                if other == row["room"]:
                    continue
                folder = os.path.join(rooms_folder, other, other)
                headers = sorted(name for name in os.listdir(folder) if name.endswith(".h"))
                path = os.path.join(scratch, "%s_includes_%s.cpp" % (row["target"], other))
                with open(path, "w", encoding="utf-8") as source:
                    source.writelines('#include "%s/%s"\n' % (other, h) for h in headers)
                compiled = probe(directory, arguments, path).returncode == 0
                if compiled != (other in allowed):
                    failures.append("%s %s include %s" % (
                        row["path"], "can" if compiled else "cannot", other))
    if failures:
        sys.exit("rooms that do not keep to their includes:\n" + "\n".join(failures))
    print("%d rows, each including only the rooms it may" % len(commands))


if __name__ == "__main__":
    main()
