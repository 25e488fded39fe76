//  object_motion_test.cpp
//  The model matrices the objects are drawn with, judged by the angles they
//  turn through: to the bit those of the plain angle rule over the first turn
//  of the clock, and smooth, one radian per second and 20 degrees apart at
//  any uptime.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "math/transform.h"
#include "scene/object_motion.h"
#include "scene/object_table.h"

namespace {

constexpr double fullTurn = 6.283185307179586;
constexpr double angleStep = 20.0 * 0.017453292;
constexpr double frameInterval = 1.0 / 60.0;

// The plain angle rule: the clock narrowed to single precision, then the
// angle summed in single precision. Within the first turn no whole turn comes
// off the clock, so the scene's matrices must be these to the bit.
Mat4 plainRuleModel(std::size_t index, double seconds) {
    const float angle =
        static_cast<float>(seconds) + (static_cast<float>(index) * 20.0f) * 0.017453292f;
    return translate(rotate(angle, objectAxes[index], identity()), objectPositions[index]);
}

// The angle of the rotation in a model matrix about the object's axis, from
// its trace and its skew part, which hold (|a|^2 k + 3c) and 2 s a.
double turnedAngle(const Mat4& model, Vec3 axis) {
    const double a[3] = {axis.x, axis.y, axis.z};
    const double length2 = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double trace = double{model.at(0, 0)} + model.at(1, 1) + model.at(2, 2);
    const double skew[3] = {double{model.at(2, 1)} - model.at(1, 2),
                            double{model.at(0, 2)} - model.at(2, 0),
                            double{model.at(1, 0)} - model.at(0, 1)};
    const double sine = (skew[0] * a[0] + skew[1] * a[1] + skew[2] * a[2]) / (2.0 * length2);
    const double cosine = (trace - length2) / (3.0 - length2);
    return std::atan2(sine, cosine);
}

// How far `to` is ahead of `from`, whole turns left out.
double ahead(double from, double to) {
    return std::remainder(to - from, fullTurn);
}

}  // namespace

TEST(ObjectMotion, FirstTurnUploadsTheBitsOfThePlainAngleRule) {
    std::vector<double> clocks = {0.0, 1e-300, 0.6, 1.0, 3.14159265, std::nextafter(fullTurn, 0.0)};
    std::mt19937_64 random(10);
    std::uniform_real_distribution<double> withinFirstTurn(0.0, fullTurn);
    for (int i = 0; i < 20000; ++i) {
        clocks.push_back(withinFirstTurn(random));
    }
    for (std::size_t index = 0; index < objectCount; ++index) {
        int differing = 0;
        double firstDiffering = 0.0;
        for (const double clock : clocks) {
            const Mat4 model = objectModel(index, clock);
            const Mat4 plain = plainRuleModel(index, clock);
            if (std::memcmp(model.elements, plain.elements, sizeof model.elements) != 0 &&
                differing++ == 0) {
                firstDiffering = clock;
            }
        }
        EXPECT_EQ(differing, 0) << "object " << index << ", first at " << firstDiffering << " s";
    }
}

TEST(ObjectMotion, TurnsSmoothlyAndStaysTwentyDegreesApartAtAnyUptime) {
    const struct {
        const char* name;
        double seconds;
    } uptimes[] = {
        {"one day", 86400.0},
        {"twelve days", 12 * 86400.0},
        {"97 days", 97 * 86400.0},
        {"ten years", 3652.5 * 86400.0},
    };
    // Under the plain angle rule the clock narrowed to single precision is out
    // by up to 4 ms after a day and by up to 16 s after ten years.
    constexpr double tolerance = 1e-5;
    for (const auto& uptime : uptimes) {
        // Seven seconds of frames, so that every object passes a whole turn.
        double worstStep = 0.0;
        double worstAdvance = 0.0;
        std::vector<double> previous;
        for (int frame = 0; frame <= 7 * 60; ++frame) {
            const double clock = uptime.seconds + frame * frameInterval;
            std::vector<double> angles;
            for (std::size_t index = 0; index < objectCount; ++index) {
                angles.push_back(turnedAngle(objectModel(index, clock), objectAxes[index]));
                if (index > 0) {
                    const double step = ahead(angles[index - 1], angles[index]);
                    worstStep = std::max(worstStep, std::abs(step - angleStep));
                }
                if (!previous.empty()) {
                    const double advance = ahead(previous[index], angles[index]);
                    worstAdvance = std::max(worstAdvance, std::abs(advance - frameInterval));
                }
            }
            previous = angles;
        }
        EXPECT_LT(worstStep, tolerance) << uptime.name << ": 20 degrees between objects";
        EXPECT_LT(worstAdvance, tolerance) << uptime.name << ": one radian per second";
    }
}
