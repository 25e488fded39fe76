//  object_motion.h
//  The angle rule: one radian per second, each object 20 degrees ahead of the
//  one before. Inline, as the scene builds a model matrix per object per frame.
#pragma once

#include <cmath>
#include <cstddef>

#include "math/transform.h"
#include "scene/object_table.h"

// Narrowed to single precision as it stands, the clock would lose its
// fractions as the uptime grows: past a day motion judders, past 97 days it
// moves once a second. Whole turns are taken off first, in double precision,
// which leaves the first turn's values exactly as they are.
inline float clockAngle(double seconds) {
    constexpr double fullTurn = 6.283185307179586;
    return static_cast<float>(std::fmod(seconds, fullTurn));
}

constexpr float angleStepDegrees = 20.0f;
constexpr float radiansPerDegree = 0.017453292f;

// Object `index`'s model matrix at `seconds` on the clock: turned about its
// own axis, then moved to its place. Every sum and product is rounded to
// single precision on its own; the code that includes this is built so.
inline Mat4 objectModel(std::size_t index, double seconds) {
    const float angle =
        clockAngle(seconds) + (static_cast<float>(index) * angleStepDegrees) * radiansPerDegree;
    return translate(rotate(angle, objectAxes[index], identity()), objectPositions[index]);
}
