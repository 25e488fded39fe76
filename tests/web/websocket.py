"""A WebSocket client on the standard library alone, enough for a browser's
remote protocol on this machine: text messages over plain ws:// to
127.0.0.1, each frame masked as a client's must be (RFC 6455)."""

import base64
import hashlib
import os
import socket
import struct
import urllib.parse

# The fixed key of RFC 6455 that the server's accept value is made with.
ACCEPT_KEY = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
TEXT, CLOSE, PING, PONG = 0x1, 0x8, 0x9, 0xA
# No protocol message of a browser's comes near this; anything beyond it is a fault.
LONGEST_MESSAGE = 256 * 1024 * 1024


class WebSocketClosed(ConnectionError):
    pass


class WebSocket:
    def __init__(self, url, timeout):
        parts = urllib.parse.urlsplit(url)
        if parts.scheme != "ws":
            raise ValueError("not a ws:// address: %r" % url)
        self.socket = socket.create_connection((parts.hostname, parts.port or 80), timeout)
        try:
            self.handshake(parts.netloc, parts.path or "/")
        except BaseException:
            self.socket.close()
            raise
        # Replies come when the browser is done; the caller bounds its own waits.
        self.socket.settimeout(None)

    def handshake(self, host, path):
        key = base64.b64encode(os.urandom(16))
        self.socket.sendall(b"GET %s HTTP/1.1\r\nHost: %s\r\nUpgrade: websocket\r\n"
                            b"Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\n"
                            b"Sec-WebSocket-Version: 13\r\n\r\n"
                            % (path.encode(), host.encode(), key))
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.socket.recv(4096)
            if not chunk or len(head) > 65536:
                raise WebSocketClosed("no WebSocket handshake from %s" % host)
            head += chunk
        head, self.pending = head.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        if lines[0].split()[1:2] != ["101"]:
            raise WebSocketClosed("WebSocket refused: %s" % lines[0])
        headers = dict(line.lower().split(": ", 1) for line in lines[1:] if ": " in line)
        accept = base64.b64encode(hashlib.sha1(key + ACCEPT_KEY).digest()).decode().lower()
        if headers.get("sec-websocket-accept") != accept:
            raise WebSocketClosed("a WebSocket answer to another key")

    def exactly(self, count):
        while len(self.pending) < count:
            chunk = self.socket.recv(max(65536, count - len(self.pending)))
            if not chunk:
                raise WebSocketClosed("the browser closed its WebSocket")
            self.pending += chunk
        taken, self.pending = self.pending[:count], self.pending[count:]
        return taken

    def send_frame(self, opcode, payload):
        head = bytes([0x80 | opcode])
        if len(payload) < 126:
            head += bytes([0x80 | len(payload)])
        elif len(payload) < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
        mask = os.urandom(4)
        masked = bytes(byte ^ mask[i % 4] for i, byte in enumerate(payload))
        self.socket.sendall(head + mask + masked)

    def send(self, text):
        self.send_frame(TEXT, text.encode())

    def receive(self):
        """The next text message, its fragments joined; pings answered on the way."""
        message = b""
        while True:
            first, second = self.exactly(2)
            opcode, length = first & 0x0F, second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self.exactly(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self.exactly(8))[0]
            if len(message) + length > LONGEST_MESSAGE:
                raise WebSocketClosed("a WebSocket message of over %d bytes" % LONGEST_MESSAGE)
            mask = self.exactly(4) if second & 0x80 else None
            payload = self.exactly(length)
            if mask:
                payload = bytes(byte ^ mask[i % 4] for i, byte in enumerate(payload))
            if opcode == CLOSE:
                raise WebSocketClosed("the browser closed its WebSocket")
            if opcode == PING:
                self.send_frame(PONG, payload)
                continue
            if opcode == PONG:
                continue
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        try:
            self.send_frame(CLOSE, b"")
        except OSError:
            pass
        self.socket.close()
