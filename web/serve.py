#!/usr/bin/env python3
"""Serves one folder on 127.0.0.1 alone, from the port given or the first
free one after it, prints its address as the first line, and serves until
interrupted. Used by scripts/run --platform web and by the page's tests.
    serve.py FOLDER [PORT]"""

import functools
import http.server
import sys

TRIES = 100
LAST_PORT = 65535


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers compile a module served as anything else the slow way, or not at all.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        # A page built again is loaded again, never its files from before.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *_):
        pass


def port_number(text):
    if not (text.isascii() and text.isdigit() and int(text) <= LAST_PORT):
        sys.exit("serve.py: the port must be a number from 0 to %d, not %r" % (LAST_PORT, text))
    return int(text)


def bound_server(folder, first_port):
    handler = functools.partial(Handler, directory=folder)
    last_port = min(first_port + TRIES - 1, LAST_PORT)
    for port in range(first_port, last_port + 1):
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError:
            continue
    sys.exit("serve.py: no free port from %d to %d" % (first_port, last_port))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve.py FOLDER [PORT]")
    server = bound_server(sys.argv[1], port_number(sys.argv[2]) if len(sys.argv) == 3 else 8080)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
