#!/usr/bin/env python3
"""Fails when a room's library uses a function or variable that another
room's library defines, unless it may include that room: the rooms link
only down the house, so no room calls one above it however it declares
what it calls. The rooms, and what each may include, are the build's rooms
table (cmake/rooms.cmake); the symbols are nm's.

    room_links.py NM BUILD/rooms.json ROOM=LIBRARY..."""
import json
import subprocess
import sys

# nm's letters for what an object defines for others to use.
DEFINED = set("TDBRGSVWiuC")


def symbols(nm, library):
    """The names LIBRARY defines for others and the names it uses undefined."""
    listing = subprocess.run([nm, "-P", library], check=True, stdout=subprocess.PIPE,
                             universal_newlines=True).stdout
    defined, used = set(), set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) < 2 or fields[0].endswith(":"):
            continue
        name, kind = fields[0], fields[1]
        if kind == "U":
            used.add(name)
        elif kind in DEFINED:
            defined.add(name)
    return defined, used


def main():
    nm = sys.argv[1]
    with open(sys.argv[2], encoding="utf-8") as table:
        rows = {row["room"]: row for row in json.load(table) if row["room"]}
    libraries = dict(argument.split("=", 1) for argument in sys.argv[3:])
    missing = sorted(set(rows) ^ set(libraries))
    if missing:
        sys.exit("rooms without a library, or libraries without a row: %s" % ", ".join(missing))
    found = {room: symbols(nm, library) for room, library in libraries.items()}
    failures = []
    for room, (_, used) in sorted(found.items()):
        for other, (defined, _) in sorted(found.items()):
            if other == room or other in rows[room]["includes"]:
                continue
            failures += ["%s uses %s, which %s defines" % (room, name, other)
                         for name in sorted(used & defined)]
    if failures:
        sys.exit("rooms that call up the house:\n" + "\n".join(failures))
    print("%d rooms, each using only the rooms it may include" % len(found))


if __name__ == "__main__":
    main()
