#!/usr/bin/env python3
"""Fails when the rooms table of the layout page is not the build's own
(cmake/rooms.cmake): the same rows in the same order, each room's folder,
what it holds and what it may include, word for word. On failure it prints
the table as the build has it, to put in the page's place.

    layout_table.py BUILD/rooms.json docs/layout.md"""
import json
import sys

HEADER = "| room | what it holds | may include |"


def table_lines(rows):
    lines = [HEADER, "|---|---|---|"]
    for row in rows:
        includes = ", ".join("`%s`" % room for room in row["includes"]) or "nothing of ours"
        lines.append("| `%s` | %s | %s |" % (row["path"], row["holds"], includes))
    return lines


def page_table(text):
    """The lines of the page's table under HEADER, or none."""
    lines = text.splitlines()
    if HEADER not in lines:
        return []
    table = lines[lines.index(HEADER):]
    end = next((i for i, line in enumerate(table) if not line.startswith("|")), len(table))
    return table[:end]


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        expected = table_lines(json.load(file))
    with open(sys.argv[2], encoding="utf-8") as file:
        found = page_table(file.read())
    if found != expected:
        sys.exit("%s's rooms table is not the build's; the build's is:\n\n%s"
                 % (sys.argv[2], "\n".join(expected)))
    print("%d rooms in %s, as the build has them" % (len(expected) - 2, sys.argv[2]))


if __name__ == "__main__":
    main()
