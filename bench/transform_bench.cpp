//  transform_bench.cpp
//  The transform math timed beside GLM and GLM with double-precision trigonometry,
//  then a table of the ratios.
//  Each side builds the same matrices in its own convention, so only the cost is compared.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "glm_double.h"
#include "math/transform.h"
#include "ratio_reporter.h"
#include "scene/camera.h"
#include "scene/object_motion.h"
#include "scene/object_table.h"
#include "turn.h"

namespace {
// Scalar inputs are read from volatile storage every iteration, so neither
// side can fold them. DoNotOptimize on a float is no such barrier: GCC 12
// handed our side a stack slot that never held the value.
volatile float oneInput = 1.0f;
volatile float angleInput = 0.5f;
volatile float fieldOfViewInput = horizontalFieldOfView;
volatile float poseStepInput = poseStepSeconds;

glm::vec3 glmVector(Vec3 v) {
    return glm::vec3(v.x, v.y, v.z);
}

Mat4 fromGlm(const glm::mat4& m) {
    Mat4 result{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            result.elements[4 * row + column] = m[column][row];
        }
    }
    return result;
}

float objectAngle(float clock, std::size_t object) {
    return clock + (static_cast<float>(object) * angleStepDegrees) * radiansPerDegree;
}

// Successive frames step through the turn's poses (turn.h).
float poseClock(int pose, float step) {
    return static_cast<float>(pose) * step;
}

// What the last timed frame leaves behind, for the check after the loop.
struct FrameRecord {
    int pose;
    float angles[objectCount];
    Mat4 models[objectCount];
};

// Every side must have turned each object by the angle the scene would use at
// the last frame's pose and built the same model matrix as ours, or its time
// means nothing. GLM normalises the axes, which are of unit length within 0.001.
void checkFrame(benchmark::State& state, const FrameRecord& record) {
    const float clock = poseClock(record.pose, poseStepSeconds);
    for (std::size_t i = 0; i < objectCount; ++i) {
        if (record.angles[i] != objectAngle(clock, i)) {
            state.SkipWithError("an object was turned by another angle than intended");
            return;
        }
        const Mat4 expected =
            translate(rotate(objectAngle(clock, i), objectAxes[i], identity()), objectPositions[i]);
        for (int e = 0; e < 16; ++e) {
            if (std::fabs(record.models[i].elements[e] - expected.elements[e]) > 0.005f) {
                state.SkipWithError("a model matrix differs from ours");
                return;
            }
        }
    }
}

void identityOurs(benchmark::State& state) {
    for (auto _ : state) {
        Mat4 m = identity();
        benchmark::DoNotOptimize(m);
    }
}

void identityGlm(benchmark::State& state) {
    for (auto _ : state) {
        const float one = oneInput;
        glm::mat4 m(one);
        benchmark::DoNotOptimize(m);
    }
}

void translateOurs(benchmark::State& state) {
    Mat4 m = rotate(0.5f, objectAxes[0], identity());
    Vec3 t = objectPositions[1];
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(t);
        Mat4 r = translate(m, t);
        benchmark::DoNotOptimize(r);
    }
}

void translateGlm(benchmark::State& state) {
    glm::mat4 m = glm::rotate(glm::mat4(1.0f), 0.5f, glmVector(objectAxes[0]));
    glm::vec3 t = glmVector(objectPositions[1]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(t);
        glm::mat4 r = glm::translate(m, t);
        benchmark::DoNotOptimize(r);
    }
}

void rotateOurs(benchmark::State& state) {
    Mat4 m = translate(identity(), objectPositions[1]);
    Vec3 axis = objectAxes[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(axis);
        Mat4 r = rotate(angleInput, axis, m);
        benchmark::DoNotOptimize(r);
    }
}

template <glm::mat4 (*turn)(const glm::mat4&, float, const glm::vec3&)>
void rotatePeer(benchmark::State& state) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glmVector(objectPositions[1]));
    glm::vec3 axis = glmVector(objectAxes[3]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(axis);
        glm::mat4 r = turn(m, angleInput, axis);
        benchmark::DoNotOptimize(r);
    }
}

glm::mat4 glmRotate(const glm::mat4& m, float angle, const glm::vec3& axis) {
    return glm::rotate(m, angle, axis);
}

void perspectiveOurs(benchmark::State& state) {
    for (auto _ : state) {
        Mat4 p = perspective(nearPlane, farPlane, fieldOfViewInput, projectionAspect);
        benchmark::DoNotOptimize(p);
    }
}

template <glm::mat4 (*project)(float, float, float, float)>
void perspectivePeer(benchmark::State& state) {
    for (auto _ : state) {
        glm::mat4 p = project(fieldOfViewInput, projectionAspect, nearPlane, farPlane);
        benchmark::DoNotOptimize(p);
    }
}

glm::mat4 glmPerspective(float fovy, float aspectRatio, float zNear, float zFar) {
    return glm::perspective(fovy, aspectRatio, zNear, zFar);
}

// One frame's matrices as the scene builds them: view, projection and ten
// models, each model turned about its own axis and then moved to its place.
void frameOurs(benchmark::State& state) {
    FrameRecord record{};
    int pose = 0;
    for (auto _ : state) {
        record.pose = pose;
        pose = (pose + 1) % posesPerTurn;
        const float clock = poseClock(record.pose, poseStepInput);
        Mat4 view = translate(identity(), cameraTranslation);
        Mat4 projection = perspective(nearPlane, farPlane, horizontalFieldOfView, projectionAspect);
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(projection);
        for (std::size_t i = 0; i < objectCount; ++i) {
            record.angles[i] = objectAngle(clock, i);
            record.models[i] =
                translate(rotate(record.angles[i], objectAxes[i], identity()), objectPositions[i]);
            benchmark::DoNotOptimize(record.models[i]);
        }
    }
    checkFrame(state, record);
}

// GLM composes on the right, so translating first and turning second builds
// the matrix our rotate-then-translate builds.
template <glm::mat4 (*turn)(const glm::mat4&, float, const glm::vec3&),
          glm::mat4 (*project)(float, float, float, float)>
void framePeer(benchmark::State& state) {
    FrameRecord record{};
    glm::mat4 models[objectCount];
    int pose = 0;
    for (auto _ : state) {
        record.pose = pose;
        pose = (pose + 1) % posesPerTurn;
        const float clock = poseClock(record.pose, poseStepInput);
        glm::mat4 view = glm::translate(glm::mat4(1.0f), glmVector(cameraTranslation));
        glm::mat4 projection =
            project(horizontalFieldOfView, projectionAspect, nearPlane, farPlane);
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(projection);
        for (std::size_t i = 0; i < objectCount; ++i) {
            record.angles[i] = objectAngle(clock, i);
            models[i] = turn(glm::translate(glm::mat4(1.0f), glmVector(objectPositions[i])),
                             record.angles[i], glmVector(objectAxes[i]));
            benchmark::DoNotOptimize(models[i]);
        }
    }
    for (std::size_t i = 0; i < objectCount; ++i) {
        record.models[i] = fromGlm(models[i]);
    }
    checkFrame(state, record);
}

struct Contenders {
    const char* operation;
    void (*pelvarin)(benchmark::State&);
    void (*glm)(benchmark::State&);
    // Null where GLM does no trigonometry.
    void (*glmDouble)(benchmark::State&);
};

const Contenders contenders[] = {
    {"identity", identityOurs, identityGlm, nullptr},
    {"translate", translateOurs, translateGlm, nullptr},
    {"rotate", rotateOurs, rotatePeer<glmRotate>, rotatePeer<glmDoubleRotate>},
    {"perspective", perspectiveOurs, perspectivePeer<glmPerspective>,
     perspectivePeer<glmDoublePerspective>},
    {"frame", frameOurs, framePeer<glmRotate, glmPerspective>,
     framePeer<glmDoubleRotate, glmDoublePerspective>},
};
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> operations;
    for (const Contenders& entry : contenders) {
        const std::string operation = entry.operation;
        const std::pair<const char*, void (*)(benchmark::State&)> sides[] = {
            {"/pelvarin", entry.pelvarin}, {"/glm", entry.glm}, {"/glm-double", entry.glmDouble}};
        for (const auto& [suffix, function] : sides) {
            if (function != nullptr) {
                benchmark::RegisterBenchmark((operation + suffix).c_str(), function)
                    ->Unit(benchmark::kNanosecond);
            }
        }
        operations.push_back(operation);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(operations);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
