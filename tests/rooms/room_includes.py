#!/usr/bin/env python3
"""Fails when a room of src/ can include a header of a room it may not, or
cannot include one of a room it may: each room's own compile command is run
on a file that includes every header of each other room, preprocessing
only.

    room_includes.py BUILD/compile_commands.json"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# The rooms each room's code may include, besides its own.
MAY_INCLUDE = {
    "math": set(),
    "files": set(),
    "image": {"files"},
    "shader": {"files"},
    "app": set(),
    "scene": {"app", "shader", "image", "math"},
}


def room_commands(entries):
    """One compile command of each room's library, by the room's name."""
    commands = {}
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        for room in MAY_INCLUDE:
            if "pelvarin_%s.dir" % room in arguments[arguments.index("-o") + 1]:
                commands.setdefault(room, (entry["directory"], arguments))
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
    rooms_folder = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "rooms")
    built = sorted(os.listdir(rooms_folder))
    failures = ["room %s is missing from the table" % room for room in built
                if room not in MAY_INCLUDE]
    commands = room_commands(entries)
    failures += ["no compile command of room %s" % room for room in MAY_INCLUDE
                 if room not in commands]
    with tempfile.TemporaryDirectory() as scratch:
        for room, (directory, arguments) in sorted(commands.items()):
            for other in sorted(MAY_INCLUDE):
                if other == room:
                    continue
                folder = os.path.join(rooms_folder, other, other)
                headers = sorted(name for name in os.listdir(folder) if name.endswith(".h"))
                path = os.path.join(scratch, "%s_includes_%s.cpp" % (room, other))
                with open(path, "w", encoding="utf-8") as source:
                    source.writelines('#include "%s/%s"\n' % (other, h) for h in headers)
                compiled = probe(directory, arguments, path).returncode == 0
                allowed = other in MAY_INCLUDE[room]
                if compiled != allowed:
                    failures.append("%s %s include %s" % (
                        room, "can" if compiled else "cannot", other))
    if failures:
        sys.exit("rooms that do not keep to their includes:\n" + "\n".join(failures))
    print("%d rooms, each including only the rooms it may" % len(commands))


if __name__ == "__main__":
    main()
