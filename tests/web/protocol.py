"""A browser's remote protocol as Chromium's DevTools and WebDriver BiDi
both speak it: JSON commands with a number, each answered by a reply of
that number, and events between them. One thread reads every message; a
command waits for its reply, a test for an event, each within a bound."""

import json
import threading
import time

from browser import TIMEOUT, BrowserError


class ProtocolError(BrowserError):
    pass


class Protocol:
    """`write(bytes)` sends one message; `read()` gives the next one, or
    b"" once the browser has closed its end; `error(reply)` is the text of a
    reply that failed, None where it did not; `output()` what the browser
    printed, for a message that says it is gone."""

    def __init__(self, name, write, read, error, output):
        self.name, self.write, self.read, self.error, self.output = name, write, read, error, output
        # Reentrant, so that a wait may look the events up under it.
        self.lock = threading.Condition(threading.RLock())
        self.next_id = 0
        self.replies = {}
        self.events = []
        self.closed = False
        self.reader = threading.Thread(target=self.read_messages, daemon=True)
        self.reader.start()

    def read_messages(self):
        try:
            while True:
                message = self.read()
                if not message:
                    break
                parsed = json.loads(message)
                with self.lock:
                    if "id" in parsed:
                        self.replies[parsed["id"]] = parsed
                    else:
                        self.events.append(parsed)
                    self.lock.notify_all()
        except (OSError, ValueError):
            pass
        finally:
            with self.lock:
                self.closed = True
                self.lock.notify_all()

    def send(self, method, params, **fields):
        """The result of one command, or a ProtocolError with its message."""
        with self.lock:
            self.next_id += 1
            message_id = self.next_id
        self.write(json.dumps({"id": message_id, "method": method, "params": params,
                               **fields}).encode())
        deadline = time.monotonic() + TIMEOUT
        with self.lock:
            while message_id not in self.replies:
                if self.closed or not self.lock.wait(deadline - time.monotonic()):
                    raise ProtocolError("no reply to %s from %s:\n%s"
                                        % (method, self.name, self.output()))
            reply = self.replies.pop(message_id)
        failure = self.error(reply)
        if failure is not None:
            raise ProtocolError("%s: %s" % (method, failure))
        return reply["result"]

    def events_where(self, keep):
        with self.lock:
            return [event for event in self.events if keep(event)]

    def wait_for_event(self, keep, what, seen=0, timeout=TIMEOUT):
        """The next event that `keep` accepts after the `seen` ones before it."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                events = self.events_where(keep)
                if len(events) > seen:
                    return events[seen]
                if self.closed or not self.lock.wait(max(0.0, deadline - time.monotonic())):
                    raise ProtocolError("no %s within %g s" % (what, timeout))

    def join(self):
        self.reader.join(timeout=10)
