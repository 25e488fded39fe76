"""What the scene's matrices are, known apart from the program's code: where
the ten objects stand, the axis each turns about, their angle at a clock
reading, and the camera's projection, each worked out in single precision
step by step as the program rounds. The tests that read the matrices a frame
uploads (from a GL trace, from a RenderDoc capture) judge them by these."""

import math
import struct

OBJECT_POSITIONS = [
    (0.0, 0.0, 0.0), (2.0, 5.0, -15.0), (-1.5, -2.2, -2.5), (-3.8, -2.0, -12.3),
    (2.4, -0.4, -3.5), (-1.7, 3.0, -7.5), (1.3, -2.0, -2.5), (1.5, 2.0, -2.5),
    (1.5, 0.2, -1.5), (-1.3, 1.0, -1.5)]
OBJECT_AXES = [
    (-0.618, 0.471, 0.63), (0.061, -0.979, 0.193), (-0.061, 0.988, -0.141),
    (0.849, -0.328, 0.413), (0.201, 0.933, 0.298), (-0.488, 0.859, -0.154),
    (-0.439, -0.57, -0.695), (-0.157, 0.793, -0.589), (0.424, 0.727, 0.541),
    (-0.461, 0.384, 0.8)]
# The camera three units back, row by row.
VIEW = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -3, 0, 0, 0, 1]


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def object_angle_at(seconds, index):
    """The angle the program gives object `index` at a clock reading of
    `seconds`: whole turns taken off the clock in double precision, then
    rounded step by step in single precision as the scene does."""
    clock = float32(math.fmod(seconds, 2 * math.pi))
    ahead = float32(float32(float32(index) * float32(20.0)) * float32(0.017453292))
    return float32(clock + ahead)


def perspective():
    """perspective(0.1, 100, 0.7853975, 1.333333) worked out in single
    precision step by step, row by row."""
    near, far, fov, aspect = float32(0.1), float32(100.0), float32(0.7853975), float32(1.333333)
    focal = float32(1.0 / float32(math.tan(float32(fov * 0.5))))
    depth = float32(1.0 / float32(far - near))
    elements = [0.0] * 16
    elements[0], elements[5] = focal, float32(focal * aspect)
    elements[10] = float32(-float32(near + far) * depth)
    elements[11] = float32(-float32(float32(near + near) * far) * depth)
    elements[14] = -1.0
    return elements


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


def model_mismatch(model, index, seconds):
    """Why a row-by-row model matrix is not object `index`'s at a clock
    reading of `seconds`, or None when it is: the translation exact, the
    rotation a rotation about the object's axis, by the object's angle."""
    if [float32(model[j]) for j in (3, 7, 11)] != [float32(v) for v in OBJECT_POSITIONS[index]]:
        return "object %d stands at %s" % (index, [model[j] for j in (3, 7, 11)])
    if model[12:] != [0, 0, 0, 1]:
        return "object %d's bottom row is %s" % (index, model[12:])
    angle = object_angle(model, OBJECT_AXES[index])
    rebuilt = rotation(angle, OBJECT_AXES[index])
    if any(abs(got - want) > 2e-6 for got, want in zip(model[0:3] + model[4:7] + model[8:11],
                                                       rebuilt)):
        return "object %d turns about another axis" % index
    # One radian a second of the clock, and each object 20 degrees ahead of the one before.
    error = (angle - object_angle_at(seconds, index) + math.pi) % (2 * math.pi) - math.pi
    if abs(error) >= 1e-5:
        return "object %d is turned %.6f radians off its angle" % (index, error)
    return None
