"""The page in headless Chromium, driven over the DevTools protocol on its
debugging pipe (no port is opened): one browser with a fresh profile, one
page attached to, and every console message and uncaught exception of that
page kept. Its backend of the page-driver interface (browser.py)."""

import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time

from browser import HEIGHT, TIMEOUT, WIDTH, BrowserError, temporary_folder

CHROMIUM = shutil.which("chromium") or "chromium"
# Software WebGL 2 (SwiftShader), and nothing that would reach the network.
FLAGS = ("--headless=new", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
         "--window-size=1000,1200", "--remote-debugging-pipe")
UNPACED = ("--disable-gpu-vsync", "--disable-frame-rate-limit")
# What the program prints first: emscripten's OpenGL ES version text around
# the browser's own WebGL version.
VERSION = "OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))"
# What WebGL reports every frame when the program it draws with did not link.
UNLINKED_PROGRAM = ("WebGL: INVALID_OPERATION: useProgram: program not valid",
                    "WebGL: INVALID_OPERATION: drawElements: no valid shader program in use")


class ProtocolError(BrowserError):
    pass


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
        self.profile = temporary_folder("chromium")
        browser_reads, we_write = os.pipe()
        we_read, browser_writes = os.pipe()
        command = [CHROMIUM, *FLAGS, *flags, "--user-data-dir=" + self.profile]
        # Chromium refuses to run as root inside its sandbox.
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [*command, "about:blank"], stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=self.log, close_fds=False,
            preexec_fn=lambda: place_pipe(browser_reads, browser_writes))
        os.close(browser_reads)
        os.close(browser_writes)
        self.pipe_out = os.fdopen(we_write, "wb", buffering=0)
        self.pipe_in = os.fdopen(we_read, "rb", buffering=0)
        # Reentrant, so that a wait may look the events up under it.
        self.lock = threading.Condition(threading.RLock())
        self.next_id = 0
        self.replies = {}
        self.events = []
        self.closed = False
        self.reader = threading.Thread(target=self.read_messages, daemon=True)
        self.reader.start()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def read_messages(self):
        pending = b""
        while True:
            chunk = self.pipe_in.read(65536)
            if not chunk:
                break
            pending += chunk
            *messages, pending = pending.split(b"\0")
            with self.lock:
                for message in messages:
                    parsed = json.loads(message)
                    if "id" in parsed:
                        self.replies[parsed["id"]] = parsed
                    else:
                        self.events.append(parsed)
                self.lock.notify_all()
        with self.lock:
            self.closed = True
            self.lock.notify_all()

    def send(self, method, session=None, **params):
        """The result of one protocol command, or a ProtocolError with its message."""
        with self.lock:
            self.next_id += 1
            message_id = self.next_id
        message = {"id": message_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.pipe_out.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + TIMEOUT
        with self.lock:
            while message_id not in self.replies:
                if self.closed or not self.lock.wait(deadline - time.monotonic()):
                    raise ProtocolError("no reply to %s from Chromium:\n%s" % (method, self.output()))
            reply = self.replies.pop(message_id)
        if "error" in reply:
            raise ProtocolError("%s: %s" % (method, reply["error"].get("message")))
        return reply["result"]

    def wait_for_event(self, method, session, seen=0, timeout=TIMEOUT):
        """The next event of that name from the session after the `seen` ones before it."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                events = self.session_events(session, method)
                if len(events) > seen:
                    return events[seen]
                if not self.lock.wait(max(0.0, deadline - time.monotonic())):
                    raise ProtocolError("no %s within %g s" % (method, timeout))

    def session_events(self, session, *methods):
        with self.lock:
            return [event for event in self.events
                    if event.get("sessionId") == session and event["method"] in methods]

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
        self.reader.join(timeout=10)
        self.pipe_in.close()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)


class Chromium:
    """The page-driver interface's backend for Chromium."""

    version = VERSION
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

    def close(self):
        self.browser.close()
