"""The page in WebKitGTK's MiniBrowser on an Xvfb of its own (it gives no
WebGL 2 without a display), driven over W3C WebDriver by WebKitWebDriver on
the port the system chose (--port=0), read from the sockets it listens on.
WebDriver has no script that runs before the page's own, nor a console log:
the page is served from a copy whose <head> starts with the scripts, among
them one that keeps every uncaught exception and console error. Its
backend of the page-driver interface (browser.py)."""

import base64
import json
import os
import pathlib
import re
import shutil
import subprocess
import time
import urllib.error
import urllib.request

import webdriver
from browser import HEIGHT, TIMEOUT, VIEWPORT, WIDTH, BrowserError, BrowserProcess, Folder, gone, \
    live

DRIVER = shutil.which("WebKitWebDriver") or "WebKitWebDriver"
VERSION = "OpenGL ES 3.0 (WebGL 2.0)"
HEAD = re.compile(rb"<head(\s[^>]*)?>", re.IGNORECASE)
KEEP_PROBLEMS = """
(() => {
    const problems = window.pageProblems = [];
    window.addEventListener('error', (event) => {
        if (event instanceof ErrorEvent) problems.push('uncaught: ' + event.message);
    }, true);
    window.addEventListener('unhandledrejection',
                            (event) => problems.push('uncaught: ' + event.reason));
    const error = console.error, check = console.assert;
    console.error = (...args) => { problems.push('console: ' + args.join(' '));
                                   error.apply(console, args); };
    console.assert = (condition, ...args) => {
        if (!condition) problems.push('console: assertion ' + args.join(' '));
        check.call(console, condition, ...args);
    };
})();
"""


def listening_port(pid):
    """The TCP port the process listens on, None while it listens on none."""
    sockets = set()
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            found = re.fullmatch(r"socket:\[(\d+)\]", os.readlink("/proc/%d/fd/%s" % (pid, fd)))
        except OSError:
            continue
        if found:
            sockets.add(found.group(1))
    with open("/proc/net/tcp") as table:
        for line in list(table)[1:]:
            fields = line.split()
            # 0A: listening.
            if fields[3] == "0A" and fields[9] in sockets:
                return int(fields[1].rsplit(":", 1)[1], 16)
    return None


def with_head_scripts(html, scripts):
    found = HEAD.search(html)
    if not found:
        raise BrowserError("the page has no <head> for the scripts")
    inlined = b"".join(b"<script>%s</script>" % script.encode() for script in scripts)
    return html[:found.end()] + inlined + html[found.end():]


class WebKit:
    """The page-driver interface's backend for WebKitGTK."""

    title = "WebKitGTK"
    version = VERSION
    # Its animation frames follow the display, and nothing unpaces them.
    draws_unpaced = False
    # WebKit's WebGL errors go to its own console, which WebDriver cannot read.
    unlinked_program = ()
    places_keys = False
    # A key down while the key is down reaches the page not at all.
    repeats_keys = False

    def __init__(self, server, scripts, webgl2=True, unpaced=False):
        if unpaced:
            raise BrowserError("WebKitGTK cannot draw unpaced")
        self.folder = Folder("webkit")
        live(self)
        self.driver = self.server = self.session = None
        self.kept_problems = None
        try:
            self.serve_with_scripts(server, [KEEP_PROBLEMS, *scripts])
            self.start()
            # Given arguments, the driver starts the browser with them alone.
            # No WebGL at all is the one switch WebKitGTK has that takes WebGL 2 away.
            args = ["--automation"] + ([] if webgl2 else ["--enable-webgl=false"])
            self.session = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {"args": args}}}})["sessionId"]
            self.call("POST", self.path("window/rect"), VIEWPORT)
            self.call("POST", self.path("url"), {"url": self.url})
        except BaseException:
            self.close()
            raise

    def serve_with_scripts(self, server, scripts):
        copy = os.path.join(self.folder.path, "page")
        shutil.copytree(server.folder, copy)
        index = os.path.join(copy, "index.html")
        with open(index, "rb") as file:
            html = file.read()
        with open(index, "wb") as file:
            file.write(with_head_scripts(html, scripts))
        # A page from a file: address is opened from the copy's.
        if server.url.startswith("file:"):
            self.url = pathlib.Path(index).as_uri()
        else:
            self.server = server.serving(copy)
            self.url = self.server.url

    def start(self):
        self.driver = BrowserProcess(self.folder, [DRIVER, "--port=0"])
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline and self.driver.process.poll() is None:
            port = listening_port(self.driver.process.pid)
            if port:
                self.base = "http://127.0.0.1:%d" % port
                return
            time.sleep(0.05)
        raise BrowserError("WebKitWebDriver took no port:\n" + self.driver.output())

    def path(self, command):
        return "/session/%s/%s" % (self.session, command)

    def call(self, method, path, body=None):
        """The value of one WebDriver command, or a BrowserError with its message."""
        request = urllib.request.Request(
            self.base + path, method=method, headers={"Content-Type": "application/json"},
            data=None if body is None else json.dumps(body).encode())
        try:
            with urllib.request.urlopen(request, timeout=TIMEOUT) as reply:
                return json.loads(reply.read())["value"]
        except urllib.error.HTTPError as failure:
            try:
                value = json.loads(failure.read())["value"]
                message = "%s: %s" % (value.get("error"), value.get("message"))
            except (ValueError, KeyError, AttributeError):
                message = str(failure)
            raise BrowserError("%s %s: %s" % (method, path, message)) from None
        except OSError as failure:
            raise BrowserError("%s %s: %s\n%s" % (method, path, failure, self.driver.output())) \
                from None

    def evaluate(self, expression):
        value = self.call("POST", self.path("execute/sync"),
                          {"script": "return JSON.stringify(%s);" % expression, "args": []})
        return None if value is None else json.loads(value)

    def key(self, kind, key, repeat=False):
        self.call("POST", self.path("actions"), {"actions": webdriver.key_actions(kind, key)})

    def pointer(self, kind, x, y, touch=False):
        self.call("POST", self.path("actions"),
                  {"actions": webdriver.pointer_actions(kind, x, y, touch)})

    def set_width(self, width):
        self.call("POST", self.path("window/rect"), {**VIEWPORT, "width": width})

    crash_gpu_process = None

    def screenshot_png(self, box):
        # The canvas's own screenshot comes back mostly black; the window's is right.
        window = base64.b64decode(self.call("GET", self.path("screenshot")))
        return subprocess.run(
            ["convert", "png:-", "-crop", "%dx%d+%d+%d" % (WIDTH, HEIGHT, round(box["x"]),
                                                         round(box["y"])),
             "+repage", "png:-"], input=window, capture_output=True, check=True,
            timeout=30).stdout

    def problems(self, expected):
        if self.kept_problems is None:
            found = self.evaluate("window.pageProblems")
        else:
            found = self.kept_problems
        return [problem for problem in found if problem not in expected]

    @staticmethod
    def failed_download(problem):
        # WebKit runs a script cut short, and reports what of it does not parse.
        return problem.startswith("uncaught: SyntaxError: ")

    def close(self):
        if self.session:
            # What the page showed, for problems() after the end.
            try:
                self.kept_problems = self.evaluate("window.pageProblems") or []
            except BrowserError as failure:
                self.kept_problems = ["the page's problems unread: %s" % failure]
            try:
                self.call("DELETE", "/session/" + self.session)
            except BrowserError:
                pass
            self.session = None
        if self.driver:
            # The browser and its web processes too, however the driver ended.
            self.driver.close()
            self.driver = None
        if self.server:
            self.server.close()
            self.server = None
        self.folder.close()
        gone(self)
