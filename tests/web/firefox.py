"""The page in Firefox ESR on an Xvfb of its own (it gives no WebGL 2
without a display), driven over WebDriver BiDi, its built-in remote agent,
on the port the system chose (--remote-debugging-port=0), whose address it
prints on stderr. The page's scripts are preload scripts; every console
message and uncaught exception of the page is kept. Its backend of the
page-driver interface (browser.py)."""

import base64
import json
import os
import re
import shutil
import time

import webdriver
from browser import HEIGHT, TIMEOUT, VIEWPORT, WIDTH, BrowserError, BrowserProcess, Folder, gone, \
    live
from protocol import Protocol, ProtocolError
from websocket import WebSocket

FIREFOX = shutil.which("firefox-esr") or "firefox-esr"
VERSION = "OpenGL ES 3.0 (WebGL 2.0)"
ADDRESS = re.compile(rb"WebDriver BiDi listening on (ws://[\w.:\[\]]+)")
# Preferences of the profile: nothing that reaches the network, and no more
# processes than one page needs, which on a busy machine slow the start.
PREFERENCES = {"browser.shell.checkDefaultBrowser": False, "app.update.disabledForTesting": True,
               "toolkit.telemetry.reportingpolicy.firstRun": False,
               "datareporting.policy.dataSubmissionEnabled": False,
               "app.normandy.enabled": False, "messaging-system.rsexperimentloader.enabled": False,
               "browser.safebrowsing.update.enabled": False, "browser.startup.page": 0,
               "dom.ipc.processPrelaunch.enabled": False, "dom.ipc.processCount": 1}
NO_WEBGL2 = {"webgl.enable-webgl2": False}
# A frame rate of 0 draws each frame as soon as the last one is done.
UNPACED = {"layout.frame_rate": 0}


def write_preferences(profile, preferences):
    with open(os.path.join(profile, "user.js"), "w") as file:
        for name, value in preferences.items():
            file.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))


class Firefox:
    """The page-driver interface's backend for Firefox."""

    title = "Firefox ESR"
    version = VERSION
    draws_unpaced = True
    # Firefox's WebGL warnings go to its own console, not to the page's log.
    unlinked_program = ()
    places_keys = False
    repeats_keys = True

    def __init__(self, server, scripts, webgl2=True, unpaced=False):
        self.folder = Folder("firefox")
        live(self)
        self.browser = self.socket = self.protocol = None
        try:
            self.start(webgl2, unpaced)
            self.send("session.new", capabilities={})
            self.context = self.send("browsingContext.getTree")["contexts"][0]["context"]
            self.send("browsingContext.setViewport", context=self.context, viewport=VIEWPORT)
            self.send("session.subscribe", events=["log.entryAdded"])
            for script in scripts:
                self.send("script.addPreloadScript", functionDeclaration="() => {%s}" % script)
            self.send("browsingContext.navigate", context=self.context, url=server.url,
                      wait="complete")
        except BaseException:
            self.close()
            raise

    def start(self, webgl2, unpaced):
        profile = os.path.join(self.folder.path, "profile")
        os.mkdir(profile)
        write_preferences(profile, {**PREFERENCES, **({} if webgl2 else NO_WEBGL2),
                                    **(UNPACED if unpaced else {})})
        self.browser = BrowserProcess(self.folder, [
            FIREFOX, "--remote-debugging-port=0", "--profile", profile, "--no-remote",
            "--new-instance", "about:blank"])
        self.socket = WebSocket(self.address() + "/session", TIMEOUT)
        self.protocol = Protocol("Firefox", lambda message: self.socket.send(message.decode()),
                                 self.socket.receive, self.error, self.browser.output)

    def address(self):
        """The remote agent's address, once Firefox has printed it."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            found = ADDRESS.search(self.browser.printed())
            if found:
                return found.group(1).decode()
            if self.browser.process.poll() is not None:
                break
            time.sleep(0.05)
        raise BrowserError("Firefox printed no WebDriver BiDi address:\n" + self.browser.output())

    @staticmethod
    def error(reply):
        if reply.get("type") == "error":
            return "%s: %s" % (reply.get("error"), reply.get("message"))
        return None

    def send(self, method, **params):
        return self.protocol.send(method, params)

    def evaluate(self, expression):
        reply = self.send("script.evaluate", expression="JSON.stringify(%s)" % expression,
                          target={"context": self.context}, awaitPromise=False)
        if reply["type"] == "exception":
            raise BrowserError("%s: %s" % (expression, reply["exceptionDetails"]["text"]))
        result = reply["result"]
        return json.loads(result["value"]) if result["type"] == "string" else None

    def key(self, kind, key, repeat=False):
        # A key down while the key is down is sent as a repeat by Firefox itself.
        self.send("input.performActions", context=self.context,
                  actions=webdriver.key_actions(kind, key))

    def pointer(self, kind, x, y, touch=False):
        self.send("input.performActions", context=self.context,
                  actions=webdriver.pointer_actions(kind, x, y, touch))

    def set_width(self, width):
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={**VIEWPORT, "width": width})

    crash_gpu_process = None

    def screenshot_png(self, box):
        png = self.send("browsingContext.captureScreenshot", context=self.context,
                        origin="viewport", clip={"type": "box", "x": box["x"], "y": box["y"],
                                                 "width": WIDTH, "height": HEIGHT})["data"]
        return base64.b64decode(png)

    def problems(self, expected):
        found = []
        for event in self.protocol.events_where(lambda event: event["method"] == "log.entryAdded"):
            entry = event["params"]
            if entry["level"] == "error" and entry["text"] not in expected:
                kind = "uncaught" if entry["type"] == "javascript" else entry["type"]
                found.append("%s: %s" % (kind, entry["text"]))
        return found

    @staticmethod
    def failed_download(problem):
        # Firefox runs a script cut short, and reports what of it does not parse.
        return problem.startswith("uncaught: SyntaxError: ")

    def close(self):
        # The events stay, for problems() after the end.
        if self.socket:
            if self.protocol:
                try:
                    self.send("browser.close")
                except (ProtocolError, OSError):
                    pass
            self.socket.close()
            if self.protocol:
                self.protocol.join()
            self.socket = None
        if self.browser:
            # Its content processes too, however the browser ended.
            self.browser.close(grace=10)
            self.browser = None
        self.folder.close()
        gone(self)
