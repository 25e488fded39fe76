"""The real program started on broken, odd and hostile data files: missing,
empty, special and random files, crafted images and shaders. Each row must
print exactly its messages after the version line, keep drawing and end with
status 0 on a real Esc."""

import errno
import os
import struct
import subprocess
import tempfile
import threading
import time
import unittest
import zlib
from collections import namedtuple

from harness import SOURCE_DIR, VirtualDisplay, frozen_clock, helper, jpeg_writer
from harness.bad_input import Case, check_cases, file_bytes, run_side_by_side
from harness.facts import (FIRST_IMAGE as IMAGE1, FRAGMENT_SHADER as FRAGMENT,
                           SECOND_IMAGE as IMAGE2, VERTEX_SHADER as VERTEX)

FILE_LEAD = "ERROR::SHADER::FILE_NOT_SUCCESSFULLY_READ: "
# A file that cannot be opened keeps the stream library's text.
NOT_OPENED = "basic_ios::clear: iostream error"
SEPARATOR = " -- --------------------------------------------------- -- \n"
# The program reads each log into a buffer of 1024 characters, its end included.
LOG_CAPACITY = 1023
LEADS = {"VERTEX": "ERROR::SHADER_COMPILATION_ERROR", "FRAGMENT": "ERROR::SHADER_COMPILATION_ERROR",
         "PROGRAM": "ERROR::PROGRAM_LINKING_ERROR"}

# One step of building a program from two sources, as the driver did it.
Step = namedtuple("Step", "kind succeeded log")

OWN_VERTEX = b"""#version 330 core
layout (location = 0) in vec3 position;
layout (location = 1) in vec3 colour;
layout (location = 2) in vec2 textureCoordinate;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec2 texCoord;
void main()
{
    gl_Position = projection * view * model * vec4(position, 1.0);
    texCoord = textureCoordinate + colour.xy * 0.0;
}
"""
OWN_FRAGMENT = b"""#version 330 core
in vec2 texCoord;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform int renderingType;
out vec4 fragColour;
void main()
{
    fragColour = mix(texture(texture1, texCoord), texture(texture2, texCoord), 0.5);
    fragColour.r += float(renderingType) * 0.1;
}
"""


def driver_steps(display, vertex, fragment):
    """What the driver says, in a context of its own on the display, when it
    compiles the two sources and links them (tests/e2e/driver_logs.cpp)."""
    with tempfile.TemporaryDirectory(prefix="pelvarin-sources-") as folder:
        paths = [os.path.join(folder, name) for name in ("vertex", "fragment")]
        for path, source in zip(paths, (vertex, fragment)):
            with open(path, "wb") as file:
                file.write(source)
        out = subprocess.run([helper("driver_logs"), *paths], env=display.env(), check=True,
                             capture_output=True, timeout=120).stdout
    steps = []
    for _ in range(3):
        line, out = out.split(b"\n", 1)
        kind, succeeded, length = line.decode().split()
        steps.append(Step(kind, succeeded != "0", out[:int(length)]))
        out = out[int(length):]
    return steps


def build_messages(steps):
    """The program's message for every step that failed: its lead line, the
    driver's log as far as the program's buffer holds it, the separator."""
    messages = []
    for step in steps:
        if not step.succeeded:
            log = step.log[:LOG_CAPACITY].decode("utf-8", "replace")
            messages += ["%s of type: %s\n" % (LEADS[step.kind], step.kind), log,
                         "\n" + SEPARATOR]
    return messages


class ShaderBuild:
    """The driver's messages for the shader pair a row puts in place: the
    files it names, the sources as they are for the rest."""

    def __init__(self, display):
        self.display = display

    def steps(self, files):
        sources = []
        for path in (VERTEX, FRAGMENT):
            with open(os.path.join(SOURCE_DIR, path), "rb") as file:
                original = file.read()
            sources.append(file_bytes(path, files.get(path, original), original))
        return driver_steps(self.display, *sources)

    def failure(self, files):
        return build_messages(self.steps(files))

    def unread(self, failure):
        """The file message, then both shaders built from empty sources."""
        return ([FILE_LEAD + failure + "\n"]
                + build_messages(driver_steps(self.display, b"", b"")))


def png(width, height, colour_type, depth=8, rows=None, palette=None, compressed=None):
    """A PNG with right CRCs; rows defaults to a pattern of the right size."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    if rows is None:
        stride = width * channels * depth // 8
        rows = b"".join(b"\0" + bytes((x * 7 + y * 13) % 256 for x in range(stride))
                        for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + (chunk(b"PLTE", palette) if palette else b"")
            + chunk(b"IDAT", compressed or zlib.compress(rows))
            + chunk(b"IEND", b""))


def magick(*args):
    """An image in a format ImageMagick writes, as bytes."""
    return subprocess.run(["convert", *args], check=True, capture_output=True, timeout=60).stdout


def long_log_fragment():
    """A fragment shader with a hundred errors, so that the log runs past 1023 characters."""
    uses = b"".join(b"    fragColour.r += missing%d;\n" % i for i in range(100))
    return OWN_FRAGMENT.replace(b"}\n", uses + b"}\n")


def data_file_cases(shaders):
    cases = []
    for path in (VERTEX, FRAGMENT, IMAGE1, IMAGE2):
        if path in (IMAGE1, IMAGE2):
            message = ["Failed to load texture %s\n" % ("1" if path == IMAGE1 else "2")]
            broken = {kind: message for kind in ("missing", "empty", "directory", "random",
                                                 "truncated")}
            broken.update({kind: message for kind in ("FIFO", "socket", "/dev/zero")})
        else:
            broken = {"missing": shaders.unread(NOT_OPENED),
                      "empty": shaders.failure({path: "empty"}),
                      "directory": shaders.unread("not a regular file"),
                      "random": shaders.failure({path: "random"}),
                      "truncated": shaders.failure({path: "truncated"}),
                      # Opening a FIFO with no writer must not wait for one.
                      "FIFO": shaders.unread("not a regular file"),
                      # A socket cannot be opened at all.
                      "socket": shaders.unread(NOT_OPENED),
                      "/dev/zero": shaders.unread("not a regular file"),
                      "/dev/urandom": shaders.unread("not a regular file"),
                      # Reading the start of one's own address space fails.
                      "/proc/self/mem": shaders.unread("read error")}
        for kind, expected in broken.items():
            cases.append(Case("%s %s" % (kind, path), {path: kind}, expected))
    return cases


def image_cases(max_size):
    enormous = png(32768, 16384, 0, 16, rows=b"\0")
    huge_within_limit = png(max_size, max_size, 0, 16, rows=b"\0")
    too_wide = png(max_size + 1, 1, 2)
    fail1, fail2 = ["Failed to load texture 1\n"], ["Failed to load texture 2\n"]
    return [
        Case("1x1 images", {IMAGE1: magick("-size", "1x1", "xc:#c08040", "jpg:-"),
                            IMAGE2: png(1, 1, 6)}, []),
        Case("odd widths", {IMAGE1: magick("-size", "333x77", "gradient:red-blue", "jpg:-"),
                            IMAGE2: png(333, 77, 6)}, []),
        Case("grey-scale", {IMAGE1: magick("-size", "64x48", "gradient:", "-colorspace", "Gray",
                                           "jpg:-"), IMAGE2: png(31, 17, 0)}, []),
        # Decoded, it needs 12 MiB and more, as much as the page's memory held at first.
        Case("2048 x 2048 JPEG", {IMAGE1: magick("-size", "2048x2048", "gradient:red-blue",
                                                 "jpg:-")}, []),
        Case("progressive JPEG", {IMAGE1: magick("-size", "96x64", "plasma:fractal", "-seed", "1",
                                                 "-interlace", "JPEG", "jpg:-")}, []),
        Case("16-bit PNGs", {IMAGE1: png(5, 3, 2, 16), IMAGE2: png(7, 2, 6, 16)}, []),
        Case("first with alpha, second without", {IMAGE1: png(9, 9, 6), IMAGE2: png(9, 9, 2)}, []),
        Case("grey with alpha second", {IMAGE2: png(10, 6, 4)}, []),
        Case("wider than the driver allows", {IMAGE1: too_wide, IMAGE2: too_wide}, fail1 + fail2),
        Case("header claims 32768 x 16384", {IMAGE1: enormous, IMAGE2: enormous}, fail1 + fail2),
        # Within the size limit: the first has no pixel data to decode, the
        # second would need more bytes at 16 bits x 4 channels than an int holds.
        Case("16-bit headers at the size limit",
             {IMAGE1: huge_within_limit, IMAGE2: huge_within_limit}, fail1 + fail2),
        Case("GIF and BMP", {IMAGE1: magick("-size", "8x8", "xc:red", "gif:-"),
                             IMAGE2: magick("-size", "8x8", "xc:blue", "bmp:-")}, fail1 + fail2),
        # Found by fuzzing the image path: a Huffman table of more than 256
        # codes, which the decoder would write past its arrays, refused before
        # decoding; and entropy data that drives the decoder's bit count below
        # zero, which it survives with nothing to show; and a PNG whose first
        # image-data chunk is empty.
        Case("JPEG with an overfull Huffman table",
             {IMAGE1: regression("jpeg_huffman_counts_over_256.jpg"),
              IMAGE2: regression("jpeg_huffman_counts_over_256.jpg")}, fail1 + fail2),
        Case("JPEG whose bit count falls below zero",
             {IMAGE1: regression("jpeg_code_bits_below_zero.jpg"),
              IMAGE2: regression("jpeg_code_bits_below_zero.jpg")}, fail1 + fail2),
        # A scan that decodes with Huffman tables the file never defined: the
        # decoder's tables start cleared, so it decodes zeros and loads.
        Case("JPEG scan with undefined Huffman tables",
             {IMAGE1: regression("jpeg_undefined_huffman_tables.jpg"),
              IMAGE2: regression("jpeg_undefined_huffman_tables.jpg")}, []),
        # Phones append videos or maker data after the end-of-image marker;
        # these bytes would look like a Huffman table of 4,080 codes.
        Case("JPEG with bytes after its end",
             {IMAGE1: magick("-size", "40x30", "plasma:fractal", "-seed", "2", "jpg:-")
              + b"\xff\xc4\x01\x20\x00" + b"\xff" * 16 + bytes(64)}, []),
        Case("JPEGs whose DC sums run past the int range",
             {IMAGE1: DC_SUM_PAST_INT_RANGE, IMAGE2: DC_PRODUCT_PAST_INT_RANGE}, []),
        Case("palette PNG indexing past its palette", {IMAGE2: PALETTE_OVERRUN}, []),
        # A 1 x 1 picture whose image data inflates to 1 GiB.
        Case("decompression bomb", {IMAGE2: png(1, 1, 6, compressed=inflating_to(1 << 30))},
             fail2, max_rss_mib=300),
        # The program opens each image once, so what a FIFO serves to later
        # opens never reaches the decoder; and a FIFO is no regular file.
        Case("image swapped between opens", {IMAGE2: SwappingFifo}, fail2),
        # Bytes the C++ library copied, which MemorySanitizer does not see
        # into, must not make it report an uninitialised read.
        Case("a single byte", {IMAGE1: b"\xff", IMAGE2: b"\x00"}, fail1 + fail2),
        Case("PNG with an empty first image-data chunk",
             {IMAGE1: regression("png_empty_first_image_data.png"),
              IMAGE2: regression("png_empty_first_image_data.png")}, fail1 + fail2),
    ]


def inflating_to(size):
    """A zlib stream of `size` zero bytes, from one compressed mebibyte repeated."""
    mebibyte = bytes(1 << 20)
    compressor = zlib.compressobj(9)
    first = compressor.compress(mebibyte) + compressor.flush(zlib.Z_FULL_FLUSH)
    again = compressor.compress(mebibyte) + compressor.flush(zlib.Z_FULL_FLUSH)
    last = compressor.compress(mebibyte) + compressor.flush()
    adler = ((size % 65521) << 16) | 1
    return first + again * (size // len(mebibyte) - 3) + last[:-4] + struct.pack(">I", adler)


# Blocks of one DC difference each: 65,792 of -32767 take the sum itself
# below the int range; 272 of them, dequantised by 255, take the product.
DC_SUM_PAST_INT_RANGE = jpeg_writer.write(2048, 2056, lambda c, b: -32767, quantiser=1)
DC_PRODUCT_PAST_INT_RANGE = jpeg_writer.write(128, 136, lambda c, b: -32767, quantiser=255)
# Two palette entries, pixels using all 256 indices.
PALETTE_OVERRUN = png(16, 16, 3, palette=b"\xff\x00\x00\x00\x00\xff",
                      rows=b"".join(b"\0" + bytes(range(16 * y, 16 * y + 16)) for y in range(16)))


class SwappingFifo:
    """A FIFO that serves a small PNG to the first open and, to a later one, a
    16-bit header the decoder's arithmetic overflows on: what three opens of
    one file would find if the file were swapped between them."""

    def __init__(self, path):
        os.mkfifo(path)
        self.path = path
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        for content in [png(2, 2, 6)] * 2 + [png(32768, 16384, 0, 16, rows=b"\0")]:
            while not self.stopping.is_set():
                try:
                    end = os.open(self.path, os.O_WRONLY | os.O_NONBLOCK)
                    break
                except OSError as error:
                    if error.errno != errno.ENXIO:
                        raise
                    time.sleep(0.01)
            else:
                return
            try:
                os.write(end, content)
            except (BrokenPipeError, BlockingIOError):
                pass
            finally:
                os.close(end)

    def stop(self):
        self.stopping.set()
        self.thread.join(10)


def regression(name):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fuzz_regressions", name),
              "rb") as file:
        return file.read()


def shader_cases(shaders):
    nul_cut = OWN_VERTEX + b"\0 this is no GLSL at all {"
    link = OWN_VERTEX.replace(b"void main()", b"vec4 wobble(vec4 p);\nvoid main()").replace(
        b"gl_Position = projection", b"gl_Position = wobble(projection").replace(
        b"1.0);", b"1.0));")
    broken = OWN_FRAGMENT.replace(b"float(renderingType) * 0.1", b"missingName")
    line = b"// the same comment again and again, to make a long file\n"
    near_limit = OWN_VERTEX + line * ((4 << 20) // len(line) - 10)
    long_log = {VERTEX: OWN_VERTEX, FRAGMENT: long_log_fragment()}
    if len(shaders.steps(long_log)[1].log) <= LOG_CAPACITY:
        raise AssertionError("the driver's log of the long-log fragment fits the program's buffer")
    return [
        Case("own shader pair", {VERTEX: OWN_VERTEX, FRAGMENT: OWN_FRAGMENT}, []),
        Case("no newline at the end",
             {VERTEX: OWN_VERTEX.rstrip(), FRAGMENT: OWN_FRAGMENT.rstrip()}, []),
        Case("compile error", {VERTEX: OWN_VERTEX, FRAGMENT: broken},
             shaders.failure({VERTEX: OWN_VERTEX, FRAGMENT: broken})),
        Case("link error", {VERTEX: link, FRAGMENT: OWN_FRAGMENT},
             shaders.failure({VERTEX: link, FRAGMENT: OWN_FRAGMENT})),
        # The source goes to the driver NUL-terminated, so it ends at the NUL.
        Case("NUL after a whole shader", {VERTEX: nul_cut, FRAGMENT: OWN_FRAGMENT}, []),
        Case("NUL first", {VERTEX: b"\0" + OWN_VERTEX, FRAGMENT: OWN_FRAGMENT},
             shaders.failure({VERTEX: b"", FRAGMENT: OWN_FRAGMENT})),
        Case("log past 1023 characters", long_log, shaders.failure(long_log)),
        Case("just under 4 MiB of comments", {VERTEX: near_limit, FRAGMENT: OWN_FRAGMENT}, []),
        Case("20 MB of comments", {VERTEX: OWN_VERTEX + line * 360000, FRAGMENT: OWN_FRAGMENT},
             shaders.unread("larger than 4 MiB")),
    ]


def max_texture_size(display):
    """GL_MAX_TEXTURE_SIZE of a 3.3 core context, as the driver gives it."""
    return int(subprocess.run([helper("driver_logs"), "--max-texture-size"], env=display.env(),
                              check=True, capture_output=True, text=True, timeout=60).stdout)


class BadFiles(unittest.TestCase):
    def test_every_case_prints_its_messages_and_keeps_running(self):
        with VirtualDisplay() as display:
            shaders = ShaderBuild(display)
            cases = (data_file_cases(shaders) + image_cases(max_texture_size(display))
                     + shader_cases(shaders))
        check_cases(self, cases)

    def test_crafted_images_draw_the_same_picture_every_time(self):
        # Palette entries the file never set, and DC sums that wrap: two runs
        # at the same frozen clock must show the very same pixels.
        case = Case("crafted images", {IMAGE1: DC_SUM_PAST_INT_RANGE, IMAGE2: PALETTE_OVERRUN},
                    [], env=frozen_clock(1.0))
        runs = run_side_by_side([case, case])
        for outcome in runs:
            self.assertIsNone(outcome.failure)
            self.assertEqual(outcome.status, 0)
            self.assertNotIn("Failed", outcome.stdout)
        self.assertEqual(runs[0].picture.rgb, runs[1].picture.rgb)


if __name__ == "__main__":
    unittest.main()
