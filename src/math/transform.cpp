//  transform.cpp
//  Identity, translation, rotation and perspective, rounded step by step.
#include "math/transform.h"

#include <cmath>

namespace {
// The trigonometry runs in double precision and is narrowed once, so the
// result does not depend on which float variant the C library offers.
float cosine(float angle) {
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

float sine(float angle) {
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

float tangent(float angle) {
    return static_cast<float>(std::tan(static_cast<double>(angle)));
}

// The products are formed one whole row of the result at a time, so that the
// compiler can do a row's four columns in one vector operation each; per
// element they are the same products and sums, in the same order.

// Row `row` of `result` becomes m's row `row` plus `factor` times m's last row.
void addScaledLastRow(Mat4& result, int row, float factor, const Mat4& m) {
    for (int column = 0; column < 4; ++column) {
        result.elements[4 * row + column] = m.at(row, column) + factor * m.at(3, column);
    }
}

// Row `row` of `result` becomes (w[0] * m's row 0 + w[1] * row 1) + w[2] * row 2.
void combineRows(Mat4& result, int row, const float (&w)[3], const Mat4& m) {
    for (int column = 0; column < 4; ++column) {
        result.elements[4 * row + column] =
            (w[0] * m.at(0, column) + w[1] * m.at(1, column)) + w[2] * m.at(2, column);
    }
}
}  // namespace

Mat4 identity() {
    return Mat4{{
        1.0f, 0.0f, 0.0f, 0.0f,  //
        0.0f, 1.0f, 0.0f, 0.0f,  //
        0.0f, 0.0f, 1.0f, 0.0f,  //
        0.0f, 0.0f, 0.0f, 1.0f,  //
    }};
}

Mat4 translate(const Mat4& m, Vec3 t) {
    Mat4 result = m;
    addScaledLastRow(result, 0, t.x, m);
    addScaledLastRow(result, 1, t.y, m);
    addScaledLastRow(result, 2, t.z, m);
    return result;
}

Mat4 rotate(float angle, Vec3 axis, const Mat4& m) {
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    const float c = cosine(angle);
    const float s = sine(angle);
    const float k = 1.0f - c;

    const float xyk = (x * y) * k;
    const float xzk = (x * z) * k;
    const float yzk = (y * z) * k;
    const float xxk = (x * x) * k;
    const float yyk = (y * y) * k;
    const float zzk = (z * z) * k;
    const float sx = s * x;
    const float sy = s * y;
    const float sz = s * z;

    const float r[3][3] = {
        {xxk + c, xyk - sz, xzk + sy},
        {xyk + sz, yyk + c, yzk - sx},
        {xzk - sy, yzk + sx, zzk + c},
    };

    Mat4 result = m;
    combineRows(result, 0, r[0], m);
    combineRows(result, 1, r[1], m);
    combineRows(result, 2, r[2], m);
    return result;
}

Mat4 perspective(float near, float far, float fov, float aspect) {
    const float f = 1.0f / tangent(fov * 0.5f);
    const float d = 1.0f / (far - near);
    Mat4 result{};
    result.elements[4 * 0 + 0] = f;
    result.elements[4 * 1 + 1] = f * aspect;
    result.elements[4 * 2 + 2] = -(near + far) * d;
    result.elements[4 * 2 + 3] = -((near + near) * far) * d;
    result.elements[4 * 3 + 2] = -1.0f;
    return result;
}
