#!/usr/bin/env python3
"""Fails when any file of the build may fuse multiply-adds: with link-time
optimisation GCC fuses the transform math inlined into a caller by the
caller's flags, so every compile command must end with contraction off.

    no_fused_multiply_add.py BUILD/compile_commands.json"""
import json
import shlex
import sys


def contraction(arguments):
    """The -ffp-contract mode the command ends with; fast-math turns it on."""
    mode = None
    for argument in arguments:
        if argument.startswith("-ffp-contract="):
            mode = argument.split("=", 1)[1]
        elif argument in ("-ffast-math", "-Ofast"):
            mode = "fast"
    return mode


def main():
    with open(sys.argv[1], encoding="utf-8") as commands:
        entries = json.load(commands)
    if not entries:
        sys.exit("no compile commands in " + sys.argv[1])
    failures = []
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        mode = contraction(arguments)
        if mode != "off":
            failures.append("%s: -ffp-contract=%s" % (entry["file"], mode or "default"))
    if failures:
        sys.exit("files that may fuse multiply-adds:\n" + "\n".join(failures))
    print("%d compile commands, none may fuse multiply-adds" % len(entries))


if __name__ == "__main__":
    main()
