"""The page in headless Chromium, driven over the DevTools protocol on its
debugging pipe (no port is opened): one browser with a fresh profile, one
page attached to, and every console message and uncaught exception of that
page kept. Its backend of the page-driver interface (browser.py)."""

import base64
import fcntl
import os
import shutil
import subprocess
import tempfile

from browser import HEIGHT, VIEWPORT, WIDTH, BrowserError, Folder, gone, harness, live
from protocol import Protocol, ProtocolError

CHROMIUM = shutil.which("chromium") or "chromium"
# Software WebGL 2 (SwiftShader), and nothing that would reach the network.
FLAGS = ("--headless=new", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
         "--window-size=%(width)d,%(height)d" % VIEWPORT, "--remote-debugging-pipe")
UNPACED = ("--disable-gpu-vsync", "--disable-frame-rate-limit")
# What the program prints first: emscripten's OpenGL ES version text around
# the browser's own WebGL version.
VERSION = "OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))"
# What WebGL reports every frame when the program it draws with did not link.
UNLINKED_PROGRAM = ("WebGL: INVALID_OPERATION: useProgram: program not valid",
                    "WebGL: INVALID_OPERATION: drawElements: no valid shader program in use")


def place_pipe(reads, writes):
    """In the child: the browser reads commands on 3 and writes replies on 4.
    Both go above 4 first, so that neither overwrites the other. Every other
    descriptor of ours is close-on-exec, as Python opens them."""
    high = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (reads, writes)]
    os.dup2(high[0], 3)
    os.dup2(high[1], 4)


class DevTools:
    """The browser process and its pipe; a with block or close() ends both."""

    def __init__(self, *flags):
        self.profile = Folder("chromium")
        live(self)
        browser_reads, we_write = os.pipe()
        we_read, browser_writes = os.pipe()
        command = [CHROMIUM, *FLAGS, *flags, "--user-data-dir=" + self.profile.path]
        # Chromium refuses to run as root inside its sandbox.
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        self.log = tempfile.TemporaryFile()
        self.process = harness.start(
            [*command, "about:blank"], stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=self.log, close_fds=False,
            preexec_fn=lambda: place_pipe(browser_reads, browser_writes))
        os.close(browser_reads)
        os.close(browser_writes)
        self.pipe_out = os.fdopen(we_write, "wb", buffering=0)
        self.pipe_in = os.fdopen(we_read, "rb", buffering=0)
        self.pending = b""
        self.protocol = Protocol("Chromium", lambda message: self.pipe_out.write(message + b"\0"),
                                 self.read_message, self.error, self.output)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def read_message(self):
        """The next message on the pipe, where each ends in a NUL byte."""
        while b"\0" not in self.pending:
            chunk = self.pipe_in.read(65536)
            if not chunk:
                return b""
            self.pending += chunk
        message, self.pending = self.pending.split(b"\0", 1)
        return message

    @staticmethod
    def error(reply):
        return reply["error"].get("message") if "error" in reply else None

    def send(self, method, session=None, **params):
        """The result of one protocol command, or a ProtocolError with its message."""
        return self.protocol.send(method, params, **({"sessionId": session} if session else {}))

    def session_events(self, session, *methods):
        return self.protocol.events_where(
            lambda event: event.get("sessionId") == session and event["method"] in methods)

    def wait_for_event(self, method, session, seen=0):
        """The next event of that name from the session after the `seen` ones before it."""
        return self.protocol.wait_for_event(
            lambda event: event.get("sessionId") == session and event["method"] == method,
            method, seen)

    def output(self):
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")[-4000:]

    def close(self):
        if self.pipe_out.closed:
            return
        if self.process.poll() is None:
            try:
                self.send("Browser.close")
                self.process.wait(timeout=10)
            except (ProtocolError, OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        self.pipe_out.close()
        self.protocol.join()
        self.pipe_in.close()
        self.log.close()
        self.profile.close()
        gone(self)


class Chromium:
    """The page-driver interface's backend for Chromium."""

    title = "Chromium"
    version = VERSION
    draws_unpaced = True
    unlinked_program = UNLINKED_PROGRAM
    # Input.dispatchKeyEvent sends the place, the character and the key code
    # apart, and a held key's repeats as the keyboard sends them.
    places_keys = True
    repeats_keys = True

    def __init__(self, server, scripts, webgl2=True, unpaced=False):
        flags = (() if webgl2 else ("--disable-webgl2",)) + (UNPACED if unpaced else ())
        self.browser = DevTools(*flags)
        try:
            target = self.browser.send("Target.createTarget", url="about:blank")["targetId"]
            self.session = self.browser.send("Target.attachToTarget", targetId=target,
                                             flatten=True)["sessionId"]
            for domain in ("Page", "Runtime", "Log"):
                self.send(domain + ".enable")
            for script in scripts:
                self.send("Page.addScriptToEvaluateOnNewDocument", source=script)
            start = len(self.browser.session_events(self.session, "Page.loadEventFired"))
            self.send("Page.navigate", url=server.url)
            self.browser.wait_for_event("Page.loadEventFired", self.session, start)
        except BaseException:
            self.browser.close()
            raise

    def send(self, method, **params):
        return self.browser.send(method, self.session, **params)

    def evaluate(self, expression):
        reply = self.send("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in reply:
            raise BrowserError("%s: %s" % (expression, reply["exceptionDetails"]))
        return reply["result"].get("value")

    def key(self, kind, key, repeat=False):
        code, text, key_code = key
        self.send("Input.dispatchKeyEvent", type={"down": "keyDown", "up": "keyUp"}[kind],
                  code=code, key=text, windowsVirtualKeyCode=key_code, autoRepeat=repeat)

    def pointer(self, kind, x, y, touch=False):
        if touch:
            points = [{"x": x, "y": y}] if kind == "down" else []
            self.send("Input.dispatchTouchEvent", type={"down": "touchStart", "up": "touchEnd"}[kind],
                      touchPoints=points)
        else:
            self.send("Input.dispatchMouseEvent", x=x, y=y, button="left", clickCount=1,
                      type={"down": "mousePressed", "up": "mouseReleased"}[kind])

    def set_width(self, width):
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=VIEWPORT["height"],
                  deviceScaleFactor=1, mobile=False)

    def crash_gpu_process(self):
        self.browser.send("Browser.crashGpuProcess")

    def screenshot_png(self, box):
        png = self.send("Page.captureScreenshot", format="png",
                        clip={"x": box["x"], "y": box["y"], "width": WIDTH, "height": HEIGHT,
                              "scale": 1})["data"]
        return base64.b64decode(png)

    def problems(self, expected):
        found = []
        for event in self.browser.session_events(self.session, "Runtime.exceptionThrown",
                                                 "Runtime.consoleAPICalled", "Log.entryAdded"):
            params = event["params"]
            if event["method"] == "Runtime.exceptionThrown":
                found.append("uncaught: %s" % params["exceptionDetails"])
            elif event["method"] == "Runtime.consoleAPICalled":
                if params["type"] in ("error", "assert"):
                    found.append("console: %s" % params["args"])
            else:
                entry = params["entry"]
                if entry["level"] == "error" or "INVALID_" in entry["text"]:
                    if entry["text"] not in expected:
                        found.append("%s: %s" % (entry["source"], entry["text"]))
        return found

    @staticmethod
    def failed_download(problem):
        return problem.startswith("network: ")

    def close(self):
        self.browser.close()
