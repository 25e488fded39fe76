"""Every OpenGL call the real program makes, recorded with apitrace during a
run in which S, R and a held P are pressed for real: the start-up sequence
call by call, each frame's calls and matrices, the shutdown, and a replay of
the recording that the driver accepts without a single GL error."""

import math
import os
import re
import struct
import subprocess
import unittest
from collections import namedtuple

from harness import BINARY, ProgramTestCase, frozen_clock, version_line
from gl_trace import expect, mismatch, read_calls

OBJECT_POSITIONS = [
    (0.0, 0.0, 0.0), (2.0, 5.0, -15.0), (-1.5, -2.2, -2.5), (-3.8, -2.0, -12.3),
    (2.4, -0.4, -3.5), (-1.7, 3.0, -7.5), (1.3, -2.0, -2.5), (1.5, 2.0, -2.5),
    (1.5, 0.2, -1.5), (-1.3, 1.0, -1.5)]
OBJECT_AXES = [
    (-0.618, 0.471, 0.63), (0.061, -0.979, 0.193), (-0.061, 0.988, -0.141),
    (0.849, -0.328, 0.413), (0.201, 0.933, 0.298), (-0.488, 0.859, -0.154),
    (-0.439, -0.57, -0.695), (-0.157, 0.793, -0.589), (0.424, 0.727, 0.541),
    (-0.461, 0.384, 0.8)]
# The program's clock moves on by this much at each of its reads: a power of
# two, so every time it reads is exact in single precision.
CLOCK_STEP = 1.0 / 64
VIEW = "{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -3, 0, 0, 0, 1}"
# No GL errors: glretrace's two notes about windows it makes itself, and the
# size of each compiled shader, which softpipe reports.
REPLAY_NOTE = re.compile(r"^\d+: (warning: unsupported glX(Create|Destroy)Window call"
                         r"|message: shader compiler issue \d+: [A-Z]+ shader: \d+ inst, .*)$")


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def object_angle_at(read, index):
    """The angle the program gives object `index` at its clock read number
    `read`: whole turns taken off the clock in double precision, then rounded
    step by step in single precision as the scene does."""
    clock = float32(math.fmod(read * CLOCK_STEP, 2 * math.pi))
    ahead = float32(float32(float32(index) * float32(20.0)) * float32(0.017453292))
    return float32(clock + ahead)


def perspective_text():
    """perspective(0.1, 100, 0.7853975, 1.333333) worked out in single
    precision step by step, as apitrace prints it (seven significant digits)."""
    near, far, fov, aspect = float32(0.1), float32(100.0), float32(0.7853975), float32(1.333333)
    focal = float32(1.0 / float32(math.tan(float32(fov * 0.5))))
    depth = float32(1.0 / float32(far - near))
    elements = [0.0] * 16
    elements[0], elements[5] = focal, float32(focal * aspect)
    elements[10] = float32(-float32(near + far) * depth)
    elements[11] = float32(-float32(float32(near + near) * far) * depth)
    elements[14] = -1.0
    return "{%s}" % ", ".join("%.7g" % value for value in elements)


def matrix(text):
    return [float(number) for number in text.strip("{}").split(",")]


# One vertex attribute as glVertexAttribPointer is given it.
Attribute = namedtuple("Attribute", "index components stride offset")


def buffer_with_attributes(target, name, size, attributes):
    calls = [expect("glBindBuffer", target=target, buffer=name),
             expect("glBufferData", target=target, size=size, data="blob(%s)" % size,
                    usage="GL_STATIC_DRAW")]
    for attribute in attributes:
        calls += [expect("glVertexAttribPointer", index=attribute.index,
                         size=attribute.components, type="GL_FLOAT", normalized="GL_FALSE",
                         stride=attribute.stride, pointer=attribute.offset),
                  expect("glEnableVertexAttribArray", index=attribute.index)]
    return calls


def texture(number, upload_format):
    n = str(number)
    parameters = [("GL_TEXTURE_WRAP_S", "GL_REPEAT"), ("GL_TEXTURE_WRAP_T", "GL_REPEAT"),
                  ("GL_TEXTURE_MIN_FILTER", "GL_LINEAR"), ("GL_TEXTURE_MAG_FILTER", "GL_LINEAR")]
    return ([expect("glGenTextures", n="1", textures="&<texture%s>" % n),
             expect("glBindTexture", target="GL_TEXTURE_2D", texture="<texture%s>" % n)]
            + [expect("glTexParameteri", target="GL_TEXTURE_2D", pname=p, param=v)
               for p, v in parameters]
            # The loader asks the driver's size limit before decoding.
            + [expect("glGetIntegerv", pname="GL_MAX_TEXTURE_SIZE", params="&*"),
               expect("glTexImage2D", target="GL_TEXTURE_2D", level="0",
                      internalformat=upload_format, width="<width%s>" % n,
                      height="<height%s>" % n, border="0", format=upload_format,
                      type="GL_UNSIGNED_BYTE", pixels="blob(<bytes%s>)" % n),
               expect("glGenerateMipmap", target="GL_TEXTURE_2D")])


def shader(kind, name):
    return [expect("glCreateShader", "<%s>" % name, type=kind),
            expect("glShaderSource", shader="<%s>" % name, count="1", string="&*", length="NULL"),
            expect("glCompileShader", shader="<%s>" % name),
            expect("glGetShaderiv", shader="<%s>" % name, pname="GL_COMPILE_STATUS", params="&1")]


def uniform(name, key):
    return expect("glGetUniformLocation", "<%s>" % key, program="<program>", name='"%s"' % name)


def matrix_upload(key, value="*"):
    return expect("glUniformMatrix4fv", location="<%s>" % key, count="1", transpose="GL_TRUE",
                  value=value)


quad_buffers = ["<quadPositions>", "<quadColours>", "<quadTexCoords>", "<quadIndices>"]
cube_buffers = ["<cubeVertices>", "<cubeIndices>"]
START_UP = (
    [expect("glEnable", cap="GL_DEPTH_TEST"),
     expect("glGetString", '"<version>"', name="GL_VERSION")]
    + shader("GL_VERTEX_SHADER", "vertex") + shader("GL_FRAGMENT_SHADER", "fragment")
    + [expect("glCreateProgram", "<program>"),
       expect("glAttachShader", program="<program>", shader="<vertex>"),
       expect("glAttachShader", program="<program>", shader="<fragment>"),
       expect("glLinkProgram", program="<program>"),
       expect("glGetProgramiv", program="<program>", pname="GL_LINK_STATUS", params="&1"),
       expect("glDeleteShader", shader="<vertex>"),
       expect("glDeleteShader", shader="<fragment>"),
       expect("glGenVertexArrays", n="1", arrays="&<quadArray>")]
    + [expect("glGenBuffers", n="1", buffers="&" + name) for name in quad_buffers]
    + [expect("glBindVertexArray", array="<quadArray>")]
    + buffer_with_attributes("GL_ARRAY_BUFFER", "<quadPositions>", "48", [
        Attribute(index="0", components="3", stride="12", offset="NULL")])
    + buffer_with_attributes("GL_ARRAY_BUFFER", "<quadColours>", "48", [
        Attribute(index="1", components="3", stride="12", offset="NULL")])
    + buffer_with_attributes("GL_ARRAY_BUFFER", "<quadTexCoords>", "32", [
        Attribute(index="2", components="2", stride="8", offset="NULL")])
    + buffer_with_attributes("GL_ELEMENT_ARRAY_BUFFER", "<quadIndices>", "24", [])
    + [expect("glBindVertexArray", array="0"),
       expect("glGenVertexArrays", n="1", arrays="&<cubeArray>")]
    + [expect("glGenBuffers", n="1", buffers="&" + name) for name in cube_buffers]
    + [expect("glBindVertexArray", array="<cubeArray>")]
    + buffer_with_attributes("GL_ARRAY_BUFFER", "<cubeVertices>", "768", [
        Attribute(index="0", components="3", stride="32", offset="NULL"),
        Attribute(index="1", components="3", stride="32", offset="0xc"),
        Attribute(index="2", components="2", stride="32", offset="0x18")])
    + buffer_with_attributes("GL_ELEMENT_ARRAY_BUFFER", "<cubeIndices>", "144", [])
    + [expect("glBindVertexArray", array="0"),
       expect("glPixelStorei", pname="GL_UNPACK_ALIGNMENT", param="1")]
    + texture(1, "GL_RGB") + texture(2, "GL_RGBA")
    + [expect("glUseProgram", program="<program>"),
       uniform("texture1", "texture1Location"),
       expect("glUniform1i", location="<texture1Location>", v0="0"),
       uniform("texture2", "texture2Location"),
       expect("glUniform1i", location="<texture2Location>", v0="1"),
       expect("glClearColor", red="0.2", green="0.3", blue="0.3", alpha="1")])
FRAME = (
    [expect("glPolygonMode", face="GL_FRONT_AND_BACK", mode="<mode>"),
     # 0x4100, in the order apitrace names the bits.
     expect("glClear", mask="GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT"),
     expect("glUseProgram", program="<program>"),
     uniform("renderingType", "typeLocation"),
     expect("glUniform1i", location="<typeLocation>", v0="<renderingType>"),
     expect("glActiveTexture", texture="GL_TEXTURE0"),
     expect("glBindTexture", target="GL_TEXTURE_2D", texture="<texture1>"),
     expect("glActiveTexture", texture="GL_TEXTURE1"),
     expect("glBindTexture", target="GL_TEXTURE_2D", texture="<texture2>"),
     uniform("model", "modelLocation"), uniform("view", "viewLocation"),
     uniform("projection", "projectionLocation"),
     matrix_upload("viewLocation", VIEW), matrix_upload("projectionLocation", perspective_text()),
     expect("glBindVertexArray", array="<frameArray>")]
    + [matrix_upload("modelLocation"),
       expect("glDrawElements", mode="GL_TRIANGLES", count="<indexCount>",
              type="GL_UNSIGNED_INT", indices="NULL")] * len(OBJECT_POSITIONS)
    + [expect("glXSwapBuffers", dpy="*", drawable="*")])
# Where in a frame's calls each object's model matrix is uploaded.
MODEL_UPLOADS = [i for i, (name, args, _) in enumerate(FRAME)
                 if name == "glUniformMatrix4fv" and args["location"] == "<modelLocation>"]
SHUTDOWN = (
    [expect("glDeleteVertexArrays", n="1", arrays="&<quadArray>")]
    + [expect("glDeleteBuffers", n="1", buffers="&" + name) for name in quad_buffers]
    + [expect("glDeleteVertexArrays", n="1", arrays="&<cubeArray>")]
    + [expect("glDeleteBuffers", n="1", buffers="&" + name) for name in cube_buffers])


def match_sequence(test, calls, expected, bindings, what):
    test.assertEqual([call.name for call in calls], [name for name, _, _ in expected], what)
    for call, entry in zip(calls, expected):
        problem = mismatch(call, entry, bindings)
        if problem:
            test.fail("%s: %s" % (what, problem))


def runs(values):
    """The values with each run of equal neighbours cut down to one."""
    return [value for i, value in enumerate(values) if i == 0 or values[i - 1] != value]


def object_angle(model, axis):
    """The angle about the given axis of the model matrix's rotation part, from
    its trace and its skew part, which hold (|a|^2 k + 3c) and 2 s a."""
    r = [model[0:3], model[4:7], model[8:11]]
    length2 = sum(a * a for a in axis)
    cosine = (r[0][0] + r[1][1] + r[2][2] - length2) / (3 - length2)
    skew = (r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1])
    sine = sum(w * a for w, a in zip(skew, axis)) / (2 * length2)
    return math.atan2(sine, cosine)


def rotation(angle, axis):
    x, y, z = axis
    c, s = math.cos(angle), math.sin(angle)
    k = 1 - c
    return [x * x * k + c, x * y * k - z * s, x * z * k + y * s,
            x * y * k + z * s, y * y * k + c, y * z * k - x * s,
            x * z * k - y * s, y * z * k + x * s, z * z * k + c]


class RecordedRun(ProgramTestCase):
    def record(self):
        trace_path = os.path.join(self.workdir, "pelvarin.trace")
        program = self.start(env=frozen_clock(0.0, CLOCK_STEP),
                             command=["apitrace", "trace", "-o", trace_path, BINARY])
        program.find_window()
        program.let_frames_pass(1)
        # Each key is followed by frames drawn after it was taken, so every
        # state shows in at least one frame even on a slow machine.
        for key in ("s", "r"):
            program.key(key)
            program.let_frames_pass()
        program.key("p", "down")
        program.let_frames_pass(4)
        program.key("p", "up")
        program.let_frames_pass()
        status, stdout, _ = program.quit()
        self.assertEqual((status, stdout), (0, version_line(stdout)))
        return trace_path, stdout

    def check_frames(self, frames, bindings):
        states, modes = [], []
        for number, frame in enumerate(frames):
            names = dict(bindings)
            match_sequence(self, frame, FRAME, names, "frame %d" % number)
            modes.append(names["mode"])
            states.append((names["frameArray"], names["indexCount"], names["renderingType"]))
            for i, upload in enumerate(frame[index] for index in MODEL_UPLOADS):
                model = matrix(upload.args["value"])
                self.assertEqual([float32(model[j]) for j in (3, 7, 11)],
                                 [float32(v) for v in OBJECT_POSITIONS[i]], "object %d" % i)
                self.assertEqual(model[12:], [0, 0, 0, 1])
                angle = object_angle(model, OBJECT_AXES[i])
                rebuilt = rotation(angle, OBJECT_AXES[i])
                for got, want in zip(model[0:3] + model[4:7] + model[8:11], rebuilt):
                    self.assertAlmostEqual(got, want, delta=2e-6, msg="object %d" % i)
                # The clock is read afresh for each object: one radian per
                # second of it, and each object 20 degrees ahead of the one before.
                want = object_angle_at(len(OBJECT_POSITIONS) * number + i, i)
                error = (angle - want + math.pi) % (2 * math.pi) - math.pi
                self.assertLess(abs(error), 1e-5, "frame %d, object %d" % (number, i))
        quad, cube = (bindings["quadArray"], "6"), (bindings["cubeArray"], "36")
        self.assertEqual(runs(states), [quad + ("1",), cube + ("1",), cube + ("2",)])
        self.assertEqual(runs(modes), ["GL_FILL", "GL_LINE", "GL_FILL"])
        self.assertTrue(all(state == cube + ("2",) for state, mode in zip(states, modes)
                            if mode == "GL_LINE"))

    def test_calls_of_a_run_with_every_key(self):
        trace_path, stdout = self.record()
        calls = read_calls(trace_path)
        names = [call.name for call in calls]
        self.assertEqual((names.count("glEnable"), names.count("glClearColor")), (1, 1))
        start, end = names.index("glEnable"), names.index("glClearColor") + 1
        last_swap = len(names) - 1 - names[::-1].index("glXSwapBuffers")
        # The string the driver gave the program is the one it printed.
        bindings = {"version": version_line(stdout).rstrip("\n")}

        with self.subTest("start-up"):
            match_sequence(self, calls[start:end], START_UP, bindings, "start-up")
            for n, channels in (("1", 3), ("2", 4)):
                self.assertEqual(int(bindings["bytes" + n]), channels * int(
                    bindings["width" + n]) * int(bindings["height" + n]), "texture " + n)
            self.assertEqual(len({bindings[name[1:-1]] for name in quad_buffers + cube_buffers}), 6)
        with self.subTest("frames"):
            frames, frame = [], []
            for call in calls[end:last_swap + 1]:
                frame.append(call)
                if call.name == "glXSwapBuffers":
                    frames.append(frame)
                    frame = []
            self.check_frames(frames, bindings)
        with self.subTest("shutdown"):
            match_sequence(self, calls[last_swap + 1:], SHUTDOWN, bindings, "shutdown")
        with self.subTest("replay"):
            replay = subprocess.run(["apitrace", "replay", trace_path], env=self.display.env(),
                                    capture_output=True, text=True, timeout=240)
            self.assertEqual(replay.returncode, 0, replay.stderr)
            notes = [line for line in (replay.stdout + replay.stderr).splitlines()
                     if re.match(r"^\d+: (warning|message):", line) and not REPLAY_NOTE.match(line)]
            self.assertEqual(notes, [])
            self.assertIn("Rendered %d frames" % names.count("glXSwapBuffers"), replay.stdout)


if __name__ == "__main__":
    unittest.main()
