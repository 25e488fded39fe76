"""web/serve.py, which scripts/run --platform web and these tests serve the
page with: on 127.0.0.1 alone, from the port asked for or the first free one
after it, with the content types a browser needs to run the page, each file
gzipped only where the request takes gzip, what a visitor downloads said
before serving, and what it cannot serve refused in one line first."""

import collections
import gzip
import http.client
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

from page import PAGE_DIR, SERVER, SOURCE_DIR

sys.path.insert(0, SOURCE_DIR)
import harness  # noqa: E402

# A request's Accept-Encoding header (None: no header) and whether it takes gzip.
Encoding = collections.namedtuple("Encoding", "name header gzipped")
ENCODINGS = (
    Encoding("no header", None, False),
    Encoding("an empty header", "", False),
    Encoding("gzip alone", "gzip", True),
    Encoding("a browser's list", "gzip, deflate, br, zstd", True),
    Encoding("another encoding alone", "br", False),
    Encoding("gzip refused by weight", "gzip;q=0, br", False),
    Encoding("gzip refused by weight with spaces", "br, gzip ; q=0.0", False),
    Encoding("gzip of low weight", "gzip;q=0.1", True),
    Encoding("gzip in capitals", "GZIP", True),
    Encoding("anything", "*", True),
    Encoding("anything but gzip", "*, gzip;q=0", False),
    Encoding("a weight that is no number", "gzip;q=x", False),
)
# A user with no privileges, for what root may always do.
NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]


def unprivileged(command):
    """The command as a user that cannot bind low ports or read any file."""
    if os.geteuid() != 0:
        return command
    # pyenv's Python may lie in a folder that user cannot enter; Debian's can.
    return [*NOBODY, "/usr/bin/python3", *command[1:]]


def readable_folder(test_case):
    """A fresh folder that any user may read, removed after the test."""
    folder = tempfile.mkdtemp(prefix="pelvarin-serve-")
    test_case.addCleanup(shutil.rmtree, folder, True)
    os.chmod(folder, 0o755)
    return folder


def unprivileged_folder(test_case):
    """A readable folder, where the test runs as another user where it must."""
    folder = readable_folder(test_case)
    if os.geteuid() == 0 and not harness.open_to_every_user(folder):
        test_case.skipTest("user nobody cannot enter the temporary folder %s, where serve.py "
                           "is copied for it" % os.path.dirname(folder))
    return folder


class Server:
    """serve.py on a folder: its address and the line it said first."""

    def __init__(self, test_case, folder, port=8200):
        self.process = subprocess.Popen([sys.executable, SERVER, folder, str(port)],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        test_case.addCleanup(self.process.stderr.close)
        test_case.addCleanup(self.process.stdout.close)
        test_case.addCleanup(self.process.wait)
        test_case.addCleanup(self.process.kill)
        self.url = self.process.stdout.readline().strip()
        # Said before the address, so it is there to read once the address is.
        os.set_blocking(self.process.stderr.fileno(), False)
        self.said = self.process.stderr.readline()
        test_case.assertRegex(self.url, r"^http://127\.0\.0\.1:\d+/$", self.said)
        self.port = int(self.url.rsplit(":", 1)[1].strip("/"))

    def request(self, method, path, accept_encoding=None):
        """The reply's status, headers and body, nothing decoded."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=30)
        try:
            # skip_accept_encoding: http.client would send "identity" itself.
            connection.putrequest(method, path, skip_accept_encoding=True)
            if accept_encoding is not None:
                connection.putheader("Accept-Encoding", accept_encoding)
            connection.endheaders()
            reply = connection.getresponse()
            return reply.status, reply.headers, reply.read()
        finally:
            connection.close()


class Serve(unittest.TestCase):
    def test_the_first_free_port_from_the_one_asked_for(self):
        # The port asked for is held; whether the ones after it are free is
        # up to the rest of the machine, so only "later, and serving" is sure.
        taken = socket.socket()
        self.addCleanup(taken.close)
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        server = Server(self, PAGE_DIR, port)
        self.assertGreater(server.port, port)
        self.assertLess(server.port, port + 100)
        self.assertEqual(server.request("GET", "/")[0], 200)

    def test_no_other_address_reaches_it(self):
        # All of 127.0.0.0/8 reaches this machine, so a server bound to every
        # address would answer at 127.0.0.2 too.
        server = Server(self, PAGE_DIR, 8260)
        self.assertEqual(server.request("GET", "/")[0], 200)
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.2", server.port), timeout=30).close()

    def test_the_page_files_with_their_content_types(self):
        server = Server(self, PAGE_DIR, 8280)
        cases = (
            ("index.html", "text/html"),
            ("pelvarin.js", "text/javascript"),
            ("pelvarin.wasm", "application/wasm"),
            ("pelvarin.data", "application/octet-stream"),
        )
        for name, content_type in cases:
            with self.subTest(name):
                status, headers, body = server.request("GET", "/" + name, "gzip")
                self.assertEqual((status, headers.get_content_type()), (200, content_type))
                if headers["Content-Encoding"] == "gzip":
                    body = gzip.decompress(body)
                with open(os.path.join(PAGE_DIR, name), "rb") as file:
                    self.assertEqual(body, file.read())

    def test_gzip_only_where_the_request_takes_it(self):
        server = Server(self, PAGE_DIR, 8300)
        with open(os.path.join(PAGE_DIR, "pelvarin.js"), "rb") as file:
            content = file.read()
        for case in ENCODINGS:
            for method in ("GET", "HEAD"):
                with self.subTest(case.name, method=method):
                    status, headers, body = server.request(method, "/pelvarin.js", case.header)
                    self.assertEqual(status, 200)
                    # Caches must keep the two answers apart.
                    self.assertEqual(headers["Vary"], "Accept-Encoding")
                    self.assertEqual(headers["Content-Encoding"], "gzip" if case.gzipped else None)
                    if method == "HEAD":
                        self.assertEqual(body, b"")
                        continue
                    self.assertEqual(int(headers["Content-Length"]), len(body))
                    self.assertEqual(gzip.decompress(body) if case.gzipped else body, content)
        # HEAD announces the length GET then sends.
        for header in ("gzip", None):
            with self.subTest("HEAD's length", header=header):
                self.assertEqual(server.request("HEAD", "/pelvarin.js", header)[1]["Content-Length"],
                                 server.request("GET", "/pelvarin.js", header)[1]["Content-Length"])

    def test_a_file_gzip_would_not_shrink_and_a_file_changed_while_serving(self):
        folder = readable_folder(self)
        with open(os.path.join(folder, "index.html"), "w") as file:
            file.write("<!doctype html><title>t</title>" + "<p>again</p>" * 200)
        noise = os.urandom(4096)
        with open(os.path.join(folder, "noise.bin"), "wb") as file:
            file.write(noise)
        server = Server(self, folder)
        status, headers, body = server.request("GET", "/noise.bin", "gzip")
        self.assertEqual((status, headers["Content-Encoding"], body), (200, None, noise))
        # The page built again while it is served: its new bytes, never the old ones gzipped.
        with open(os.path.join(folder, "index.html"), "w") as file:
            file.write("<!doctype html><title>new</title>" + "<p>new</p>" * 300)
        for header in ("gzip", None):
            with self.subTest(header=header):
                status, headers, body = server.request("GET", "/", header)
                if header:
                    body = gzip.decompress(body)
                self.assertEqual(body, ("<!doctype html><title>new</title>" + "<p>new</p>" * 300).encode())

    def test_says_what_a_visitor_downloads_before_serving(self):
        server = Server(self, PAGE_DIR, 8320)
        names = [os.path.relpath(os.path.join(where, name), PAGE_DIR)
                 for where, _, found in os.walk(PAGE_DIR) for name in found]
        # The line's sums are the lengths really sent, gzipped and not.
        packed = sum(int(server.request("GET", "/" + name, "gzip")[1]["Content-Length"])
                     for name in names)
        raw = sum(int(server.request("GET", "/" + name)[1]["Content-Length"]) for name in names)
        self.assertLess(packed, raw)
        self.assertEqual(server.said, "serve.py: a visitor downloads %s bytes in %d files, gzipped "
                                      "(%s bytes where the browser takes no gzip)\n"
                         % (format(packed, ","), len(names), format(raw, ",")))

    def test_a_port_that_is_no_port_is_refused_in_a_line(self):
        for port in ("70000", "65536", "-1", "8O80", ""):
            with self.subTest(port=port):
                result = subprocess.run([sys.executable, SERVER, PAGE_DIR, port],
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, "", "serve.py: the port must be a number from 0 to 65535, "
                                         "not %r\n" % port))

    def test_a_port_this_user_may_not_take_is_refused_as_such(self):
        with open("/proc/sys/net/ipv4/ip_unprivileged_port_start") as file:
            first_free = int(file.read())
        if first_free == 0:
            self.skipTest("every user may listen on every port of this machine")
        folder = unprivileged_folder(self)
        with open(os.path.join(folder, "index.html"), "w") as file:
            file.write("<!doctype html>")
        server = os.path.join(folder, "serve.py")
        shutil.copyfile(SERVER, server)
        # Below the privileged ports' end, so no port after it is tried either.
        port = first_free - 1
        result = subprocess.run(unprivileged([sys.executable, server, folder, str(port)]),
                                capture_output=True, text=True, timeout=30)
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (1, "", "serve.py: port %d may not be listened on by this user (ports "
                                 "below 1024 commonly need root): give one from 1024 on\n" % port))

    def test_what_is_no_page_folder_is_refused_in_a_line_before_serving(self):
        folder = unprivileged_folder(self)
        a_file = os.path.join(folder, "a file")
        open(a_file, "w").close()
        no_page = os.path.join(folder, "no page")
        os.mkdir(no_page)
        closed = os.path.join(folder, "closed")
        os.mkdir(closed, 0o700)
        open(os.path.join(closed, "index.html"), "w").close()
        server = os.path.join(folder, "serve.py")
        shutil.copyfile(SERVER, server)
        missing = os.path.join(folder, "missing")
        cases = (
            ("a folder that is not there", missing,
             "%r is not there: give the page's folder, which scripts/package-web prints" % missing),
            ("a file", a_file,
             "%r is not a folder: give the page's folder, which scripts/package-web prints" % a_file),
            ("a folder without a page", no_page,
             "%r holds no index.html: give the page's folder, which scripts/package-web prints"
             % no_page),
            ("a folder this user cannot read", closed,
             "%r cannot be read: its page, index.html, must be readable" % closed),
        )
        for name, path, message in cases:
            with self.subTest(name):
                result = subprocess.run(unprivileged([sys.executable, server, path, "8340"]),
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, "", "serve.py: %s\n" % message))
