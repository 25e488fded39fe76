"""The page when one of its files does not load from a real server on
127.0.0.1: not there (404), refused (503), cut off before its end with its
length sent, or where no length was sent, so that only its size or its
contents tell. The page must say in one line which file could not be loaded
and what to do, start no program, and throw nothing; the browser's own
report of the failed download is all the console may show. The module is
compiled as it arrives, and once it is whole where a server names it
anything but application/wasm, as some static servers do, or the browser
cannot compile as it downloads."""

import functools
import http.server
import os
import threading

from page import PAGE_DIR, VERSION, Page, PageTestCase


class FaultyHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's folder, but the one file the server's fault names."""

    def do_GET(self):
        name, fault = self.server.fault
        if self.path.lstrip("/") != name:
            return super().do_GET()
        if fault in (404, 503):
            return self.send_error(fault)
        with open(os.path.join(self.directory, name), "rb") as file:
            body = file.read()
        self.send_response(200)
        if fault == "served as octet-stream":
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return None
        if fault == "cut":
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[:len(body) // 2])
        self.close_connection = True

    def log_message(self, *_):
        pass


class FaultyServer:
    """The page served on a port the system picks, with one file's fault."""

    def __init__(self, name, fault, folder=PAGE_DIR):
        handler = functools.partial(FaultyHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.server.fault = (name, fault)
        self.folder = folder
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def serving(self, folder):
        return FaultyServer(*self.server.fault, folder)

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join(10)


NO_STREAMING = "delete WebAssembly.compileStreaming;"
# How often the page compiled its module once whole, not as it arrived.
COUNT_WHOLE_COMPILES = """
(() => {
    window.wholeCompiles = 0;
    const compile = WebAssembly.compile;
    WebAssembly.compile = function (...values) {
        window.wholeCompiles += 1;
        return compile.apply(this, values);
    };
})();
"""


class Loading(PageTestCase):
    def test_a_file_that_does_not_load_is_named_in_the_page(self):
        cases = (
            # file, how it fails
            ("pelvarin.data", 404),
            ("pelvarin.wasm", 404),
            ("pelvarin.js", 404),
            ("pelvarin-data.js", 404),
            ("pelvarin.data", 503),
            ("pelvarin.wasm", 503),
            ("pelvarin.data", "cut"),
            ("pelvarin.wasm", "cut"),
            ("pelvarin.js", "cut"),
            ("pelvarin.data", "cut with no length"),
            ("pelvarin.wasm", "cut with no length"),
        )
        for name, fault in cases:
            with self.subTest(name, fault=fault):
                server = FaultyServer(name, fault)
                self.addCleanup(server.close)
                page = Page(server, hold_clock=False)
                self.addCleanup(page.close)
                page.wait_until("document.getElementById('notice').textContent !== ''",
                                "no line about the file")
                self.assertEqual(page.notice(), "Could not load %s from the server: put it beside"
                                 " index.html again, as the build made it, and reload the page."
                                 % name)
                self.assertEqual((page.stdout(), page.status()), ("", ""))
                self.assertEqual([problem for problem in page.problems()
                                  if not page.browser.failed_download(problem)], [])

    def test_the_module_is_compiled_as_it_arrives_where_it_can_be(self):
        for name, server, scripts, whole_compiles in (
                ("served as application/wasm", self.server, (), 0),
                ("served as application/octet-stream",
                 FaultyServer("pelvarin.wasm", "served as octet-stream"), (), 1),
                ("a browser that cannot compile as it downloads", self.server,
                 (NO_STREAMING,), 1)):
            with self.subTest(name):
                if server is not self.server:
                    self.addCleanup(server.close)
                page = self.open_page(server, hold_clock=False,
                                      scripts=(COUNT_WHOLE_COMPILES, *scripts))
                page.settle()
                self.assertEqual((page.notice(), page.stdout()), ("", VERSION + "\n"))
                self.assertEqual(page.evaluate("window.wholeCompiles"), whole_compiles)
