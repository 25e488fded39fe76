//  transform.h
//  The vector and matrix types and the four transforms the scene is built from.
//
//  Conventions:
//  - Storage is row-major: element (row r, column c) lives at index 4 * r + c.
//  - Matrices act on column vectors, p' = M * p, so a translation sits in
//    column 3 (indices 3, 7, 11) and the perspective -1 at index 14.
//  - Angles are radians.
//  Every operation rounds each product and each sum to single precision on
//  its own; the library is compiled without fused multiply-add for that.
#pragma once

struct Vec3 {
    float x;
    float y;
    float z;
};

struct Mat4 {
    float elements[16];

    float at(int row, int column) const {
        return elements[4 * row + column];
    }
};

Mat4 identity();

// T(t) * m
Mat4 translate(const Mat4& m, Vec3 t);

// R(angle, axis) * m: counter-clockwise about the axis in a right-handed
// frame. The axis is used as passed; callers give unit axes.
Mat4 rotate(float angle, Vec3 axis, const Mat4& m);

// fov is the horizontal field of view; the vertical scale is the horizontal
// one times aspect. Depth goes to -1 at z = -near and +1 at z = -far.
Mat4 perspective(float near, float far, float fov, float aspect);
