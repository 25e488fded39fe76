//  transform_test.cpp
//  The transforms are checked by what they do to points and against an
//  independent double-precision reference, never by restating their formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "math/transform.h"
#include "scene/object_table.h"

namespace {

// Compares the single-precision matrix functions with arithmetic done in double. A test builds a
// Mat4 with identity, translate, rotate or perspective, then either reads its elements or sends
// points through apply, which widens them and returns a Vec4d. Rotations are also held against
// rodrigues, a second construction that shares no code with rotate. The scene's own axes and
// positions come from the object table, so the values the program uses are covered as well as
// hand-picked ones. The tests share no mutable state and can run in any order.
struct Vec4d {
    double v[4];
};

// Multiplies the matrix by a column vector, so out[row] is the dot product of that row with p.
// With w left at 1 the fourth column is added whole, which makes the argument a point that
// translation moves. The perspective tests divide by v[3] themselves, since nothing is divided
// here.
Vec4d apply(const Mat4& m, double x, double y, double z, double w = 1.0) {
    const double p[4] = {x, y, z, w};
    Vec4d out{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Widening before the multiplication keeps the check's own rounding far below that of
            // the float elements being checked.
            out.v[row] += static_cast<double>(m.at(row, column)) * p[column];
        }
    }
    return out;
}

// Rodrigues' formula in double precision, c I + s [k]x + (1 - c) k k^T: an
// independent construction to hold the single-precision rotation against.
// The axis is taken as stored, as the program takes it.
void rodrigues(double angle, Vec3 axis, double r[3][3]) {
    // For a quarter turn about z, c is 0 and s is 1, so r comes out as rows (0, -1, 0), (1, 0, 0),
    // (0, 0, 1), which takes x to y. The axis must have unit length for r to be a pure rotation.
    const double k[3] = {axis.x, axis.y, axis.z};
    const double cross[3][3] = {{0, -k[2], k[1]}, {k[2], 0, -k[0]}, {-k[1], k[0], 0}};
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = (i == j ? c : 0.0) + s * cross[i][j] + (1.0 - c) * k[i] * k[j];
        }
    }
}

// An unremarkable matrix with no zero and no negative zero in it.
Mat4 sampleMatrix() {
    Mat4 m{};
    for (int i = 0; i < 16; ++i) {
        // Runs from -2.53 to 3.02 and steps over zero between elements 6 (-0.31) and 7 (0.06). The
        // bottom row is not 0 0 0 1, so tests that use this matrix also see a w other than 1.
        m.elements[i] = 0.37f * static_cast<float>(i + 1) - 2.9f;
    }
    return m;
}

// Covers no turn, small turns, the quarter, half and three-quarter turns where sine or cosine
// nearly vanishes, and angles well past one revolution: 57.3 is about nine turns, 1234.5 about
// 196.
constexpr float sceneAngles[] = {0.0f,       0.25f,     0.3490658f, 1.0f,  1.5707964f,
                                 3.1415927f, 4.712389f, 6.0f,       57.3f, 1234.5f};

}  // namespace

TEST(Identity, LeavesPointsWhereTheyAre) {
    // Exact comparison is fair here, because products with 1 and 0 and their sums do not round for
    // these values.
    const Vec4d p = apply(identity(), 1.5, -2.0, 3.25, 1.0);
    EXPECT_EQ(p.v[0], 1.5);
    EXPECT_EQ(p.v[1], -2.0);
    EXPECT_EQ(p.v[2], 3.25);
    EXPECT_EQ(p.v[3], 1.0);
}

TEST(Translate, CameraTranslationSitsInTheFourthColumn) {
    const Mat4 view = translate(identity(), Vec3{0.0f, 0.0f, -3.0f});
    // Elements are listed row by row, so row 2, column 3 is element 4 * 2 + 3 = 11, which holds
    // the -3.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -3, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(view.elements[i], expected[i]) << "element " << i;
    }
}

TEST(Translate, PremultipliesAnyMatrix) {
    const Mat4 m = sampleMatrix();
    const Vec3 t{0.5f, -1.25f, 2.0f};
    const Mat4 moved = translate(m, t);
    // T(t) * m * p must equal m * p shifted by t times its w.
    const Vec4d before = apply(m, 0.3, -0.7, 1.1, 1.0);
    const Vec4d after = apply(moved, 0.3, -0.7, 1.1, 1.0);
    // For this point before.v[3] is about 4.91, so x must move by about 2.46 and not by 0.5.
    // Multiplying in the other order, m * T(t), would give a different shift and fail here.
    EXPECT_NEAR(after.v[0], before.v[0] + t.x * before.v[3], 1e-5);
    EXPECT_NEAR(after.v[1], before.v[1] + t.y * before.v[3], 1e-5);
    EXPECT_NEAR(after.v[2], before.v[2] + t.z * before.v[3], 1e-5);
    // Translation adds multiples of the bottom row to the other three and leaves the bottom row
    // alone, so w must match exactly.
    EXPECT_EQ(after.v[3], before.v[3]);
}

TEST(Rotate, ZeroAngleReturnsTheMatrixBitForBit) {
    const struct {
        const char* name;
        Mat4 matrix;
    } inputs[] = {{"identity", identity()},
                  {"sample", sampleMatrix()},
                  {"projection", perspective(0.1f, 100.0f, 0.7853975f, 1.333333f)}};
    for (std::size_t object = 0; object < objectCount; ++object) {
        for (const auto& input : inputs) {
            SCOPED_TRACE(testing::Message()
                         << input.name << " about the axis of object " << object);
            const Mat4& m = input.matrix;
            // At angle 0 the sine and 1 - cosine are both 0, so the axis drops out whatever its
            // direction or length.
            const Mat4 turned = rotate(0.0f, objectAxes[object], m);
            for (int i = 0; i < 16; ++i) {
                // Negative zeros may turn positive; every other bit must stay.
                if (m.elements[i] == 0.0f) {
                    // Compared by value because -0.0f == 0.0f holds although their bits differ; a
                    // sum such as -0.0f + 0.0f gives positive zero.
                    EXPECT_EQ(turned.elements[i], 0.0f) << "element " << i;
                } else {
                    EXPECT_EQ(std::memcmp(&turned.elements[i], &m.elements[i], sizeof(float)), 0)
                        << "element " << i;
                }
            }
        }
    }
}

TEST(Rotate, SmallPositiveTurnAboutZTakesXTowardsY) {
    // The expected result is about (0.995, 0.0998, 0). A transposed rotation would keep the same x
    // but make y negative, so the sign of y is what fixes the direction of turn.
    const Vec4d p = apply(rotate(0.1f, Vec3{0, 0, 1}, identity()), 1, 0, 0);
    EXPECT_LT(p.v[0], 1.0);
    EXPECT_GT(p.v[1], 0.0);
    EXPECT_EQ(p.v[2], 0.0);
}

TEST(Rotate, QuarterTurnsFollowTheRightHandRule) {
    constexpr float quarter = 1.5707964f;
    const struct {
        const char* name;
        Vec3 axis;
        double from[3];
        double to[3];
    } cases[] = {
        // name, axis, from, to
        {"about z, x to y", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"about x, y to z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"about y, z to x", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The float quarter is not exactly half of pi, so the cosine is a tiny nonzero number and
        // the result needs a tolerance.
        const Vec4d p = apply(rotate(quarter, c.axis, identity()), c.from[0], c.from[1], c.from[2]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p.v[i], c.to[i], 1e-6) << "coordinate " << i;
        }
    }
}

TEST(Rotate, EverySceneRotationMatchesRodrigues) {
    for (std::size_t object = 0; object < objectCount; ++object) {
        for (const float angle : sceneAngles) {
            SCOPED_TRACE(testing::Message() << "object " << object << " angle " << angle);
            // The scene's own angle for this object at a few clock values too.
            const Mat4 m = rotate(angle, objectAxes[object], identity());
            double reference[3][3];
            // Receives the same float angle, merely widened, so a difference can only come from
            // the arithmetic and not from the input.
            rodrigues(angle, objectAxes[object], reference);
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column) {
                    EXPECT_NEAR(m.at(row, column), reference[row][column], 1e-5)
                        << row << "," << column;
                }
                // A rotation of the identity must add no translation, and the corner element below
                // must stay 1.
                EXPECT_EQ(m.at(row, 3), 0.0f);
            }
            EXPECT_EQ(m.at(3, 3), 1.0f);
        }
    }
}

TEST(Rotate, UnitAxesGiveOrthonormalMatrices) {
    // Lengths are 1 up to float rounding: 0.36 + 0.64 and 0.0784 + 0.9216. The rows are only
    // orthonormal for unit axes, so the table axes are not used here.
    const Vec3 axes[] = {{0.6f, 0.8f, 0.0f}, {0.0f, -0.28f, 0.96f}, {1.0f, 0.0f, 0.0f}};
    for (const Vec3 axis : axes) {
        SCOPED_TRACE(testing::Message()
                     << "axis (" << axis.x << ", " << axis.y << ", " << axis.z << ")");
        const Mat4 m = rotate(2.1f, axis, identity());
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                double dot = 0.0;
                for (int k = 0; k < 3; ++k) {
                    dot += double(m.at(i, k)) * m.at(j, k);
                }
                EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-6) << "rows " << i << " and " << j;
            }
        }
        // The axis itself stays where it is.
        const Vec4d turned = apply(m, axis.x, axis.y, axis.z);
        EXPECT_NEAR(turned.v[0], axis.x, 1e-6);
        EXPECT_NEAR(turned.v[1], axis.y, 1e-6);
        EXPECT_NEAR(turned.v[2], axis.z, 1e-6);
    }
}

TEST(Rotate, PremultipliesAnyMatrix) {
    const Mat4 m = sampleMatrix();
    // Needs the object table to hold at least four entries.
    const Vec3 axis = objectAxes[3];
    const Mat4 turned = rotate(0.8f, axis, m);
    double r[3][3];
    rodrigues(0.8f, axis, r);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            double expected = 0.0;
            for (int k = 0; k < 3; ++k) {
                // The 3 x 3 reference multiplies the top three rows of m from the left, across all
                // four columns, so m's translation column has to be rotated too.
                expected += r[row][k] * m.at(k, column);
            }
            EXPECT_NEAR(turned.at(row, column), expected, 1e-4) << row << "," << column;
        }
    }
    for (int column = 0; column < 4; ++column) {
        // The bottom row takes no part in a rotation from the left and must come through
        // unchanged.
        EXPECT_EQ(turned.at(3, column), m.at(3, column));
    }
}

TEST(Rotate, ThenTranslatePlacesTheObjectCentreExactly) {
    for (std::size_t object = 0; object < objectCount; ++object) {
        SCOPED_TRACE(testing::Message() << "object " << object);
        // Each call multiplies from the left, so the rotation acts on points first and the
        // translation last. In the opposite order the rotation would swing the object's position
        // around the origin.
        const Mat4 model =
            translate(rotate(2.7f, objectAxes[object], identity()), objectPositions[object]);
        const Vec4d centre = apply(model, 0, 0, 0);
        // The origin picks out the fourth column alone, which is the position added to zeros, so
        // no rounding is allowed for.
        EXPECT_EQ(centre.v[0], objectPositions[object].x);
        EXPECT_EQ(centre.v[1], objectPositions[object].y);
        EXPECT_EQ(centre.v[2], objectPositions[object].z);
        EXPECT_EQ(centre.v[3], 1.0);
    }
}

TEST(Perspective, SceneProjectionHasTheExpectedScales) {
    const Mat4 p = perspective(0.1f, 100.0f, 0.7853975f, 1.333333f);
    // The cotangent of half the field of view is about 2.414, and the vertical scale is that times
    // the aspect, 3.219. The depth terms are -100.1 / 99.9 = -1.002 and -20 / 99.9 = -0.2002.
    EXPECT_NEAR(p.at(0, 0), 2.41, 0.01);
    EXPECT_NEAR(p.at(1, 1), 3.22, 0.01);
    EXPECT_NEAR(p.at(2, 2), -1.00, 0.01);
    EXPECT_NEAR(p.at(2, 3), -0.20, 0.01);
    EXPECT_EQ(p.at(3, 2), -1.0f);
    // Row by row these are (0,0), (1,1), (2,2), (2,3) and (3,2).
    const int nonZero[] = {0, 5, 10, 11, 14};
    for (int i = 0; i < 16; ++i) {
        if (std::find(std::begin(nonZero), std::end(nonZero), i) == std::end(nonZero)) {
            EXPECT_EQ(p.elements[i], 0.0f) << "element " << i;
        }
    }
}

TEST(Perspective, NearPlaneGoesToMinusOneAndFarPlaneToPlusOne) {
    const struct {
        const char* name;
        float near, far, fov, aspect;
    } cases[] = {
        // name, near, far, fov, aspect
        {"the scene's", 0.1f, 100.0f, 0.7853975f, 1.333333f},
        {"square", 1.0f, 10.0f, 1.2f, 1.0f},
        {"wide and deep", 0.5f, 2000.0f, 2.5f, 0.75f},
    };
    for (const auto& c : cases) {
        const Mat4 p = perspective(c.near, c.far, c.fov, c.aspect);
        for (const double xy : {0.0, 0.4, -3.0}) {
            SCOPED_TRACE(testing::Message() << c.name << " projection, x and y " << xy);
            // The view looks down -z, so the planes lie at negative z. For the scene's near plane,
            // clip z is about 0.1002 - 0.2002 = -0.1 and w is 0.1, giving -1. Varying x and y
            // shows that depth does not depend on them.
            const Vec4d nearPoint = apply(p, xy, -xy, -c.near);
            const Vec4d farPoint = apply(p, xy, xy, -c.far);
            EXPECT_NEAR(nearPoint.v[2] / nearPoint.v[3], -1.0, 1e-5);
            EXPECT_NEAR(farPoint.v[2] / farPoint.v[3], 1.0, 1e-4);
        }
    }
}

TEST(Perspective, FieldOfViewIsHorizontal) {
    // A point on the edge of the horizontal field lands on the right edge of clip space.
    const float fov = 0.7853975f;
    const float aspect = 1.333333f;
    const Mat4 p = perspective(0.1f, 100.0f, fov, aspect);
    const double depth = 5.0;
    // About 5 * 0.41421 = 2.071, which the horizontal scale of 2.414 takes to 5, equal to w, hence
    // exactly the edge at 1.
    const double edge = depth * std::tan(fov / 2.0);
    const Vec4d right = apply(p, edge, 0, -depth);
    EXPECT_NEAR(right.v[0] / right.v[3], 1.0, 1e-5);
    const Vec4d top = apply(p, 0, edge, -depth);
    // The same distance upwards lands at 1.333, beyond the top edge, so the vertical field is the
    // narrower one here.
    EXPECT_NEAR(top.v[1] / top.v[3], aspect, 1e-5);
}
