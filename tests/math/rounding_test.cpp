//  rounding_test.cpp
//  The matrices bit for bit as the rounding rule makes them, against a
//  reference whose every step is rounded where no compiler flag can fuse it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "math/transform.h"
#include "scene/object_table.h"

namespace {

// Each operation runs in double precision, which holds more than twice a
// float's digits, so narrowing its result rounds as a float operation would;
// the volatile store keeps the compiler from fusing it with the next one.
float rounded(double value) {
    volatile float stored = static_cast<float>(value);
    return stored;
}
// Casting one operand is enough to make the whole operation double. Two 24-bit significands give a
// product of at most 48 bits, which fits double's 53, so the only rounding is the narrowing in
// rounded.
float mul(float a, float b) {
    return rounded(static_cast<double>(a) * b);
}
float add(float a, float b) {
    return rounded(static_cast<double>(a) + b);
}
float sub(float a, float b) {
    return rounded(static_cast<double>(a) - b);
}
// A quotient is seldom exact in double, but 53 bits are enough (at least 2 * 24 + 2) that rounding
// twice gives the same float as rounding once.
float quotient(float a, float b) {
    return rounded(static_cast<double>(a) / b);
}

// Indexed as e[row][column], so the rows lie one after another in memory; toMat4 relies on that
// layout.
struct Matrix {
    float e[4][4];
};

Matrix referenceIdentity() {
    Matrix m{};
    for (int i = 0; i < 4; ++i) {
        m.e[i][i] = 1.0f;
    }
    return m;
}

// Multiplies a translation from the left: each of the first three rows gains its shift times row
// 3, and row 3 stays as copied. With the identity and a z shift of -3, e[2][3] becomes 0 + -3 * 1
// = -3.
Matrix referenceTranslate(const Matrix& m, Vec3 t) {
    const float shift[3] = {t.x, t.y, t.z};
    Matrix result = m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            result.e[row][column] = add(m.e[row][column], mul(shift[row], m.e[3][column]));
        }
    }
    return result;
}

// Axis-angle rotation multiplied from the left onto m. The angle is in radians, and the axis is
// used as given, so it has to be of unit length for the result to be a pure rotation.
Matrix referenceRotate(float angle, Vec3 axis, const Matrix& m) {
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    // Sine and cosine are computed in double and narrowed once; a float version of either function
    // could differ in the last bit.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float k = sub(1.0f, c);
    // The grouping is part of the rule: (x * y) * k and x * (y * k) can round differently, so
    // reordering any of these products can break the bitwise match.
    const float xyk = mul(mul(x, y), k);
    const float xzk = mul(mul(x, z), k);
    const float yzk = mul(mul(y, z), k);
    const float r[3][3] = {
        {add(mul(mul(x, x), k), c), sub(xyk, mul(s, z)), add(xzk, mul(s, y))},
        {add(xyk, mul(s, z)), add(mul(mul(y, y), k), c), sub(yzk, mul(s, x))},
        {sub(xzk, mul(s, y)), add(yzk, mul(s, x)), add(mul(mul(z, z), k), c)},
    };
    Matrix result = m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Summed strictly left to right, since float addition is not associative. Row 3 of m
            // is left out because a rotation has only zeros there, and it stays unchanged in the
            // result.
            result.e[row][column] =
                add(add(mul(r[row][0], m.e[0][column]), mul(r[row][1], m.e[1][column])),
                    mul(r[row][2], m.e[2][column]));
        }
    }
    return result;
}

// The field of view is the full angle in radians. For 0.1, 100, 0.7853975 and 1.333333, f is about
// 2.4142, e[1][1] about 3.2189, e[2][2] about -1.0020 and e[2][3] about -0.2002. The -1 in row 3
// makes w equal to -z for a column vector.
Matrix referencePerspective(float near, float far, float fov, float aspect) {
    const float f =
        quotient(1.0f, static_cast<float>(std::tan(static_cast<double>(mul(fov, 0.5f)))));
    const float d = quotient(1.0f, sub(far, near));
    Matrix result{};
    result.e[0][0] = f;
    result.e[1][1] = mul(f, aspect);
    result.e[2][2] = mul(-add(near, far), d);
    result.e[2][3] = mul(-mul(add(near, near), far), d);
    result.e[3][2] = -1.0f;
    return result;
}

// Copies the bytes, so no value is converted or rounded on the way.
Mat4 toMat4(const Matrix& m) {
    Mat4 result{};
    std::memcpy(result.elements, m.e, sizeof result.elements);
    return result;
}

// Compares bytes instead of values: 0.0 and -0.0 count as different, and even a last-bit error
// fails. The two printed numbers can therefore look the same in a failure message.
void expectBitForBit(const Mat4& got, const Matrix& want, const std::string& what) {
    const Mat4 expected = toMat4(want);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(std::memcmp(&got.elements[i], &expected.elements[i], sizeof(float)), 0)
            << what << ", element " << i << ": " << got.elements[i] << " against "
            << expected.elements[i];
    }
}

// Runs from about -2.53 to 3.02 without a zero, so no term drops out as it would with the
// identity. Its bottom row is not 0, 0, 0, 1 either, so a translation changes all four columns.
// How these entries themselves round is irrelevant, as both sides start from the same m.
Matrix sampleMatrix() {
    Matrix m{};
    for (int i = 0; i < 16; ++i) {
        m.e[i / 4][i % 4] = 0.37f * static_cast<float>(i + 1) - 2.9f;
    }
    return m;
}

// Angles the scene reaches in its first second and after long runs.
constexpr float angles[] = {0.0f, 0.1f, 0.3490658f, 1.25f, 2.7f, 4.712389f, 42.0f, 1234.5f};

}  // namespace

TEST(Rounding, SceneMatricesAreExactlyThoseOfTheRule) {
    expectBitForBit(translate(identity(), Vec3{0.0f, 0.0f, -3.0f}),
                    referenceTranslate(referenceIdentity(), Vec3{0.0f, 0.0f, -3.0f}), "view");
    expectBitForBit(perspective(0.1f, 100.0f, 0.7853975f, 1.333333f),
                    referencePerspective(0.1f, 100.0f, 0.7853975f, 1.333333f), "projection");
    for (std::size_t object = 0; object < objectCount; ++object) {
        for (const float angle : angles) {
            // The rotation is applied first and the translation second, so each object turns about
            // its own origin before it is moved into place. The reference has to nest its calls in
            // the same order.
            const Mat4 model =
                translate(rotate(angle, objectAxes[object], identity()), objectPositions[object]);
            const Matrix reference =
                referenceTranslate(referenceRotate(angle, objectAxes[object], referenceIdentity()),
                                   objectPositions[object]);
            expectBitForBit(model, reference,
                            "object " + std::to_string(object) + " at " + std::to_string(angle));
        }
    }
}

TEST(Rounding, AnyMatrixIsTurnedAndMovedExactlyByTheRule) {
    const Matrix m = sampleMatrix();
    // Uses the scene's axes and positions again, but on a full matrix, which reaches the products
    // and sums that the identity reduces to zeros and ones.
    for (const Vec3 axis : objectAxes) {
        for (const float angle : angles) {
            expectBitForBit(rotate(angle, axis, toMat4(m)), referenceRotate(angle, axis, m),
                            "rotation by " + std::to_string(angle));
        }
    }
    for (const Vec3 shift : objectPositions) {
        expectBitForBit(translate(toMat4(m), shift), referenceTranslate(m, shift), "translation");
    }
    expectBitForBit(perspective(0.5f, 2000.0f, 2.5f, 0.75f),
                    referencePerspective(0.5f, 2000.0f, 2.5f, 0.75f), "wide projection");
}
