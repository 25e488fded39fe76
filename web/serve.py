#!/usr/bin/env python3
"""Serves one folder on 127.0.0.1 alone, from the port given or the first
free one after it, prints its address as the first line, and serves until
interrupted; each file gzipped where the browser asks for it and the gzipped
file is smaller. Before serving it says on standard error what a visitor
downloads. Used by scripts/run --platform web and by the page's tests.
    serve.py FOLDER [PORT]"""

import errno
import functools
import gzip
import http.server
import io
import os
import sys
import threading

TRIES = 100
LAST_PORT = 65535


def refuse(message):
    sys.exit("serve.py: " + message)


class Compressed:
    """Each file's gzipped bytes, made once for each version of the file."""

    def __init__(self):
        self.lock = threading.Lock()
        self.made = {}

    def of(self, path, content, stamp):
        with self.lock:
            known = self.made.get(path)
            if known is None or known[0] != stamp:
                # mtime 0: the same file gives the same bytes at every start.
                known = (stamp, gzip.compress(content, 9, mtime=0))
                self.made[path] = known
            return known[1]


def takes_gzip(accept_encoding):
    """Whether an Accept-Encoding value accepts gzip: named, or through "*",
    with a weight above 0; a name of its own outweighs "*"."""
    weights = {}
    for item in accept_encoding.split(","):
        name, _, parameters = item.partition(";")
        weight = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        weights[name.strip().lower()] = weight
    return weights.get("gzip", weights.get("x-gzip", weights.get("*", 0.0))) > 0


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile a module served as anything else the slow way, or not at all.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *arguments, compressed, **options):
        self.compressed = compressed
        super().__init__(*arguments, **options)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        try:
            with open(path, "rb") as file:
                stamp = os.fstat(file.fileno())
                content = file.read()
        except OSError:
            # A folder without a slash, a listing, a file that is not there.
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Vary", "Accept-Encoding")
        packed = self.compressed.of(path, content, (stamp.st_mtime_ns, stamp.st_size))
        if len(packed) < len(content) and takes_gzip(self.headers.get("Accept-Encoding", "")):
            self.send_header("Content-Encoding", "gzip")
            content = packed
        self.send_header("Content-Length", str(len(content)))
        self.end_headers()
        return io.BytesIO(content)

    def end_headers(self):
        # A page built again is loaded again, never its files from before.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *_):
        pass


def port_number(text):
    if not (text.isascii() and text.isdigit() and int(text) <= LAST_PORT):
        refuse("the port must be a number from 0 to %d, not %r" % (LAST_PORT, text))
    return int(text)


def checked_folder(folder):
    if not os.path.isdir(folder):
        what = "is not a folder" if os.path.exists(folder) else "is not there"
        refuse("%r %s: give the page's folder, which scripts/package-web prints" % (folder, what))
    index = os.path.join(folder, "index.html")
    if os.access(folder, os.X_OK) and not os.path.exists(index):
        refuse("%r holds no index.html: give the page's folder, which scripts/package-web prints"
               % folder)
    if not os.access(folder, os.R_OK | os.X_OK) or not os.access(index, os.R_OK):
        refuse("%r cannot be read: its page, index.html, must be readable" % folder)
    return folder


def visitor_bytes(folder, compressed):
    """What a visitor's browser downloads of the folder, gzipped where that
    is smaller and as it is: (files, gzipped bytes, raw bytes)."""
    files = packed_bytes = raw_bytes = 0
    for where, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(where, name)
            try:
                with open(path, "rb") as file:
                    stamp = os.fstat(file.fileno())
                    content = file.read()
            except OSError:
                continue
            packed = compressed.of(path, content, (stamp.st_mtime_ns, stamp.st_size))
            files += 1
            raw_bytes += len(content)
            packed_bytes += min(len(packed), len(content))
    return files, packed_bytes, raw_bytes


def bound_server(folder, first_port, compressed):
    handler = functools.partial(Handler, directory=folder, compressed=compressed)
    last_port = min(first_port + TRIES - 1, LAST_PORT)
    for port in range(first_port, last_port + 1):
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except PermissionError:
            refuse("port %d may not be listened on by this user (ports below 1024 commonly "
                   "need root): give one from 1024 on" % port)
        except OSError as error:
            if error.errno != errno.EADDRINUSE:
                refuse("port %d cannot be listened on: %s" % (port, error.strerror))
    refuse("no free port from %d to %d" % (first_port, last_port))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve.py FOLDER [PORT]")
    folder = checked_folder(sys.argv[1])
    port = port_number(sys.argv[2]) if len(sys.argv) == 3 else 8080
    compressed = Compressed()
    files, packed_bytes, raw_bytes = visitor_bytes(folder, compressed)
    server = bound_server(folder, port, compressed)
    print("serve.py: a visitor downloads %s bytes in %d files, gzipped "
          "(%s bytes where the browser takes no gzip)" % (
              format(packed_bytes, ","), files, format(raw_bytes, ",")), file=sys.stderr)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
