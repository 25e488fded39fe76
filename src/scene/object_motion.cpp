//  object_motion.cpp
//  The angle rule: one radian per second, each object 20 degrees ahead of the one before.
#include "scene/object_motion.h"

#include <cmath>

#include "scene/object_table.h"

namespace {

constexpr double fullTurn = 6.283185307179586;
constexpr float angleStepDegrees = 20.0f;
constexpr float radiansPerDegree = 0.017453292f;

// Narrowed to single precision as it stands, the clock would lose its
// fractions as the uptime grows: past a day motion judders, past 97 days it
// moves once a second. Whole turns are taken off first, in double precision,
// which leaves the first turn's values exactly as they are.
float clockAngle(double seconds) {
    return static_cast<float>(std::fmod(seconds, fullTurn));
}

float objectAngle(std::size_t index, float clock) {
    return clock + (static_cast<float>(index) * angleStepDegrees) * radiansPerDegree;
}

}  // namespace

Mat4 objectModel(std::size_t index, double seconds) {
    const float angle = objectAngle(index, clockAngle(seconds));
    return translate(rotate(angle, objectAxes[index], identity()), objectPositions[index]);
}
