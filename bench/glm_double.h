//  glm_double.h
//  GLM's rotate and perspective with their trigonometry in double precision,
//  narrowed once, as ours must: the same work as ours, done GLM's way.
#pragma once

#include <cmath>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>

// Builds rotation and projection matrices from sines, cosines and tangents taken in double and
// narrowed to float before the matrix arithmetic. Angles are in radians, and neither function
// keeps state.
inline glm::mat4 glmDoubleRotate(const glm::mat4& m, float angle, const glm::vec3& v) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // The axis may have any length but zero, which has no direction to normalise.
    const glm::vec3 axis(glm::normalize(v));
    const glm::vec3 temp((1.0f - c) * axis);

    // Only the upper 3x3 is filled, because the product below reads nothing else.
    glm::mat4 rotation;
    rotation[0][0] = c + temp[0] * axis[0];
    rotation[0][1] = temp[0] * axis[1] + s * axis[2];
    rotation[0][2] = temp[0] * axis[2] - s * axis[1];
    rotation[1][0] = temp[1] * axis[0] - s * axis[2];
    rotation[1][1] = c + temp[1] * axis[1];
    rotation[1][2] = temp[1] * axis[2] + s * axis[0];
    rotation[2][0] = temp[2] * axis[0] + s * axis[1];
    rotation[2][1] = temp[2] * axis[1] - s * axis[0];
    rotation[2][2] = c + temp[2] * axis[2];

    glm::mat4 result;
    // This is m * rotation, so a point is turned first and then transformed by m.
    result[0] = m[0] * rotation[0][0] + m[1] * rotation[0][1] + m[2] * rotation[0][2];
    result[1] = m[0] * rotation[1][0] + m[1] * rotation[1][1] + m[2] * rotation[1][2];
    result[2] = m[0] * rotation[2][0] + m[1] * rotation[2][1] + m[2] * rotation[2][2];
    result[3] = m[3];
    return result;
}

inline glm::mat4 glmDoublePerspective(float fovy, float aspect, float zNear, float zFar) {
    const float tanHalfFovy = static_cast<float>(std::tan(static_cast<double>(fovy / 2.0f)));
    glm::mat4 result(0.0f);
    result[0][0] = 1.0f / (aspect * tanHalfFovy);
    result[1][1] = 1.0f / tanHalfFovy;
    // Depth runs from -1 at zNear to 1 at zFar: with 1 and 3 the terms are -2 and -3, so z = -3
    // gives 3, divided by w = 3.
    result[2][2] = -(zFar + zNear) / (zFar - zNear);
    result[2][3] = -1.0f;
    result[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
    return result;
}
