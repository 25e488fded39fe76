"""Reads an apitrace recording back as a list of calls, and matches calls
against expected ones written as small templates.

A template value is the argument's text as `apitrace dump` prints it, where
`*` stands for anything and `<name>` binds a name the first time it is met
and must equal that binding every later time; so an object name the driver
hands out at creation can be followed through every later call."""

import re
import subprocess
from collections import namedtuple

Call = namedtuple("Call", "number name args result")

CALL_LINE = re.compile(r"^(\d+) (?:@\d+ )?(\w+)\((.*)$")
TOKEN = re.compile(r'"(?:[^"\\]|\\.)*"|[{}()\[\],]|[^"{}()\[\],]+')
PLACEHOLDER = re.compile(r"(<\w+>|\*)")
# What the tracer and the window system add on their own; glXSwapBuffers
# stays as the mark between frames.
NOT_OURS = re.compile(r"^(glX(?!SwapBuffers)\w*|glGetError)$")


def split_call(rest):
    """Splits `a = 1, b = {2, 3}) = result` into the argument texts and the result."""
    args, depth, current = [], 0, []
    tokens = TOKEN.finditer(rest)
    for match in tokens:
        token = match.group(0)
        if depth == 0 and token in ",)":
            args.append("".join(current).strip())
            current = []
            if token == ")":
                tail = rest[match.end():]
                break
            continue
        if token in "{([":
            depth += 1
        elif token in "})]":
            depth -= 1
        current.append(token)
    else:
        raise ValueError("unbalanced call: " + rest)
    named = {}
    for arg in args:
        if arg:
            key, _, value = arg.partition(" = ")
            named[key] = value
    fake = tail.endswith("// fake")
    tail = tail.removesuffix("// fake").strip()
    return named, tail[2:] if tail.startswith("= ") else None, fake


def read_calls(trace_path):
    """Every call the program made, in order, as `apitrace dump` reports it."""
    calls = []
    with subprocess.Popen(
            ["apitrace", "dump", "-v", "--color=never", "--arg-names=yes", "--multiline=no",
             trace_path], stdout=subprocess.PIPE, text=True, errors="replace") as dump:
        for line in dump.stdout:
            match = CALL_LINE.match(line.rstrip("\n"))
            if not match or NOT_OURS.match(match.group(2)):
                continue
            args, result, fake = split_call(match.group(3))
            # The tracer writes "fake" calls of its own so that a replay sets
            # up the same state; the program never made them.
            if not fake:
                calls.append(Call(int(match.group(1)), match.group(2), args, result))
    if dump.returncode != 0:
        raise AssertionError("apitrace dump failed on " + trace_path)
    return calls


def expect(function, result=None, /, **args):
    """An expected call: its name, every argument's template and the result's."""
    return function, args, result


def matches(template, text, bindings):
    """True when text fits the template; binds new names into bindings."""
    pattern, names = "", []
    for part in PLACEHOLDER.split(template):
        if part == "*":
            pattern += ".*"
        elif PLACEHOLDER.fullmatch(part):
            key = part[1:-1]
            if key in bindings:
                pattern += re.escape(bindings[key])
            elif key in names:
                pattern += "(?P=%s)" % key
            else:
                names.append(key)
                pattern += "(?P<%s>.+?)" % key
        else:
            pattern += re.escape(part)
    found = re.fullmatch(pattern, text, re.S)
    if found:
        bindings.update(found.groupdict())
    return found is not None


def mismatch(call, expected, bindings):
    """Why the call is not the expected one, or None when it is."""
    name, args, result = expected
    if call.name != name:
        return "call %d is %s, expected %s" % (call.number, call.name, name)
    if set(call.args) != set(args):
        return "call %d %s has arguments %s, expected %s" % (
            call.number, name, sorted(call.args), sorted(args))
    for key, template in args.items():
        if not matches(template, call.args[key], bindings):
            return "call %d %s: %s = %s, expected %s" % (
                call.number, name, key, call.args[key], template)
    if (result is None) != (call.result is None) or (
            result is not None and not matches(result, call.result, bindings)):
        return "call %d %s returned %s, expected %s" % (call.number, name, call.result, result)
    return None
