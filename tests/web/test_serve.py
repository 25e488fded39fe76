"""web/serve.py, which scripts/run --platform web and these tests serve the
page with: on 127.0.0.1 alone, from the port asked for or the first free one
after it, with the content types a browser needs to run the page."""

import os
import socket
import subprocess
import sys
import unittest
import urllib.request

from page import PAGE_DIR, SERVER


class Serve(unittest.TestCase):
    def serve(self, port):
        process = subprocess.Popen([sys.executable, SERVER, PAGE_DIR, str(port)],
                                   stdout=subprocess.PIPE, text=True)
        self.addCleanup(process.stdout.close)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        return process.stdout.readline().strip()

    def test_the_first_free_port_from_the_one_asked_for(self):
        taken = socket.socket()
        self.addCleanup(taken.close)
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        self.assertEqual(self.serve(port), "http://127.0.0.1:%d/" % (port + 1))

    def test_no_other_address_reaches_it(self):
        # All of 127.0.0.0/8 reaches this machine, so a server bound to every
        # address would answer at 127.0.0.2 too.
        port = int(self.serve(8260).rsplit(":", 1)[1].strip("/"))
        with urllib.request.urlopen("http://127.0.0.1:%d/" % port, timeout=30) as reply:
            self.assertEqual(reply.status, 200)
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.2", port), timeout=30).close()

    def test_the_page_files_with_their_content_types(self):
        url = self.serve(8280)
        cases = (
            ("index.html", "text/html"),
            ("pelvarin.js", "text/javascript"),
            ("pelvarin.wasm", "application/wasm"),
            ("pelvarin.data", "application/octet-stream"),
        )
        for name, content_type in cases:
            with self.subTest(name):
                with urllib.request.urlopen(url + name, timeout=30) as reply:
                    self.assertEqual(reply.headers.get_content_type(), content_type)
                    with open(os.path.join(PAGE_DIR, name), "rb") as file:
                        self.assertEqual(reply.read(), file.read())

    def test_a_port_that_is_no_port_is_refused_in_a_line(self):
        for port in ("70000", "65536", "-1", "8O80", ""):
            with self.subTest(port=port):
                result = subprocess.run([sys.executable, SERVER, PAGE_DIR, port],
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, "", "serve.py: the port must be a number from 0 to 65535, "
                                         "not %r\n" % port))
