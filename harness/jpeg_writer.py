"""A baseline JPEG writer small enough to shape every byte: blocks of one
flat colour each (DC coefficients only), any restart interval, components in
one scan or a scan each, and DC differences given outright, so that a test
can drive the decoder's DC sums wherever it likes."""

import struct

# Sixteen DC categories, every code five bits long; one AC code, end of block.
DC_COUNTS = [0, 0, 0, 0, 16] + [0] * 11
AC_COUNTS = [1] + [0] * 15


def _segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


class _Bits:
    def __init__(self):
        self.out = bytearray()
        self.value = 0
        self.count = 0

    def put(self, value, length):
        for shift in range(length - 1, -1, -1):
            self.value = (self.value << 1) | ((value >> shift) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.value)
                if self.value == 0xFF:
                    self.out.append(0)
                self.value = self.count = 0

    def flush(self):
        if self.count:
            self.put(0x7F, 8 - self.count)


def _put_block(bits, difference):
    category = abs(difference).bit_length()
    bits.put(category, 5)
    if category:
        bits.put(difference if difference > 0 else difference + (1 << category) - 1, category)
    bits.put(0, 1)


def write(width, height, differences, components=1, restart_interval=0, scan_each=False,
          quantiser=8):
    """differences(component, block) gives each block's DC difference."""
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    out = bytearray(b"\xff\xd8")
    out += _segment(0xDB, bytes([0, quantiser]) + bytes([1] * 63))
    frame = struct.pack(">BHHB", 8, height, width, components)
    frame += b"".join(bytes([i + 1, 0x11, 0]) for i in range(components))
    out += _segment(0xC0, frame)
    out += _segment(0xC4, bytes([0x00] + DC_COUNTS + list(range(16))))
    out += _segment(0xC4, bytes([0x10] + AC_COUNTS + [0]))
    if restart_interval:
        out += _segment(0xDD, struct.pack(">H", restart_interval))
    scans = [[c] for c in range(components)] if scan_each else [list(range(components))]
    for scan in scans:
        header = bytes([len(scan)]) + b"".join(bytes([c + 1, 0]) for c in scan) + b"\x00\x3f\x00"
        out += _segment(0xDA, header)
        bits = _Bits()
        for block in range(blocks):
            if restart_interval and block and block % restart_interval == 0:
                bits.flush()
                out += bits.out + bytes([0xFF, 0xD0 + (block // restart_interval - 1) % 8])
                bits = _Bits()
            for c in scan:
                _put_block(bits, differences(c, block))
        bits.flush()
        out += bits.out
    return bytes(out + b"\xff\xd9")
