//  frame_math_count.cpp
//  One frame's matrices, FRAMES times over, by our transforms or by a peer,
//  and nothing else: callgrind counts the instructions of each side. Frame n
//  is at the turn's pose n (turn.h); whole turns of frames sample it evenly.
//
//    pelvarin_frame_math_count pelvarin|glm|glm-double FRAMES
//
//  Each side has this one caller, so link-time optimisation inlines our
//  transforms here as it does into the scene's frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "glm_double.h"
#include "math/transform.h"
#include "scene/camera.h"
#include "scene/object_motion.h"
#include "scene/object_table.h"
#include "turn.h"

namespace {
// The clock steps through the turn's poses by a step read from volatile
// storage, and every matrix is summed into a value stored the same way, so
// nothing folds or goes unused.
volatile float poseStepInput = poseStepSeconds;
volatile float sumOutput;

float frameClock(int frame) {
    return static_cast<float>(frame % posesPerTurn) * poseStepInput;
}

float objectAngle(float clock, std::size_t object) {
    return clock + (static_cast<float>(object) * angleStepDegrees) * radiansPerDegree;
}

float sumOf(const Mat4& m) {
    float sum = 0.0f;
    for (const float element : m.elements) {
        sum += element;
    }
    return sum;
}

float sumOf(const glm::mat4& m) {
    float sum = 0.0f;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            sum += m[column][row];
        }
    }
    return sum;
}

float framesOurs(int frames) {
    float sum = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
        const float clock = frameClock(frame);
        sum += sumOf(translate(identity(), cameraTranslation));
        sum += sumOf(perspective(nearPlane, farPlane, horizontalFieldOfView, projectionAspect));
        for (std::size_t i = 0; i < objectCount; ++i) {
            sum += sumOf(translate(rotate(objectAngle(clock, i), objectAxes[i], identity()),
                                   objectPositions[i]));
        }
    }
    return sum;
}

glm::vec3 glmVector(Vec3 v) {
    return glm::vec3(v.x, v.y, v.z);
}

template <glm::mat4 (*turn)(const glm::mat4&, float, const glm::vec3&),
          glm::mat4 (*project)(float, float, float, float)>
float framesPeer(int frames) {
    float sum = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
        const float clock = frameClock(frame);
        sum += sumOf(glm::translate(glm::mat4(1.0f), glmVector(cameraTranslation)));
        sum += sumOf(project(horizontalFieldOfView, projectionAspect, nearPlane, farPlane));
        for (std::size_t i = 0; i < objectCount; ++i) {
            sum += sumOf(turn(glm::translate(glm::mat4(1.0f), glmVector(objectPositions[i])),
                              objectAngle(clock, i), glmVector(objectAxes[i])));
        }
    }
    return sum;
}

glm::mat4 glmRotate(const glm::mat4& m, float angle, const glm::vec3& axis) {
    return glm::rotate(m, angle, axis);
}

glm::mat4 glmPerspective(float fovy, float aspectRatio, float zNear, float zFar) {
    return glm::perspective(fovy, aspectRatio, zNear, zFar);
}
}  // namespace

int main(int argc, char** argv) {
    const int frames = argc == 3 ? std::atoi(argv[2]) : 0;
    if (frames > 0 && std::strcmp(argv[1], "pelvarin") == 0) {
        sumOutput = framesOurs(frames);
    } else if (frames > 0 && std::strcmp(argv[1], "glm") == 0) {
        sumOutput = framesPeer<glmRotate, glmPerspective>(frames);
    } else if (frames > 0 && std::strcmp(argv[1], "glm-double") == 0) {
        sumOutput = framesPeer<glmDoubleRotate, glmDoublePerspective>(frames);
    } else {
        std::fprintf(stderr, "usage: pelvarin_frame_math_count pelvarin|glm|glm-double FRAMES\n");
        return 2;
    }
    return 0;
}
