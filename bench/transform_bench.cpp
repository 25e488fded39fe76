//  transform_bench.cpp
//  The transform math beside GLM doing the same mathematics, timed in one run,
//  then a table of each operation's time and its ratio to GLM's.
//
//  GLM is column-major and composes on the right (m * T where we build T * m);
//  each pair below builds the same matrices, so only the cost is compared.
//  GLM is header-only and inlines into the loop; ours is called as the scene
//  calls it, across the library boundary. With --benchmark_repetitions the
//  table gives the median of the repetitions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "math/transform.h"
#include "median.h"
#include "scene/object_table.h"

namespace {
constexpr float fieldOfView = 0.7853975f;
constexpr float aspect = 1.333333f;
constexpr float nearPlane = 0.1f;
constexpr float farPlane = 100.0f;
constexpr float degreesToRadians = 0.017453292f;
constexpr Vec3 camera = {0.0f, 0.0f, -3.0f};

// The inputs pass through DoNotOptimize every iteration so that neither side
// can fold a constant matrix at compile time.
void identityOurs(benchmark::State& state) {
    for (auto _ : state) {
        Mat4 m = identity();
        benchmark::DoNotOptimize(m);
    }
}

void identityGlm(benchmark::State& state) {
    float one = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(one);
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
    glm::mat4 m = glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(-0.618f, 0.471f, 0.63f));
    glm::vec3 t(2.0f, 5.0f, -15.0f);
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
    float angle = 0.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(axis);
        benchmark::DoNotOptimize(angle);
        Mat4 r = rotate(angle, axis, m);
        benchmark::DoNotOptimize(r);
    }
}

void rotateGlm(benchmark::State& state) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(2.0f, 5.0f, -15.0f));
    glm::vec3 axis(0.849f, -0.328f, 0.413f);
    float angle = 0.5f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(axis);
        benchmark::DoNotOptimize(angle);
        glm::mat4 r = glm::rotate(m, angle, axis);
        benchmark::DoNotOptimize(r);
    }
}

void perspectiveOurs(benchmark::State& state) {
    float fov = fieldOfView;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fov);
        Mat4 p = perspective(nearPlane, farPlane, fov, aspect);
        benchmark::DoNotOptimize(p);
    }
}

void perspectiveGlm(benchmark::State& state) {
    float fov = fieldOfView;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fov);
        glm::mat4 p = glm::perspective(fov, aspect, nearPlane, farPlane);
        benchmark::DoNotOptimize(p);
    }
}

// One frame's matrices as the scene builds them: view, projection and ten
// models, each model turned about its own axis and then moved to its place.
void frameOurs(benchmark::State& state) {
    float time = 1.25f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(time);
        Mat4 view = translate(identity(), camera);
        Mat4 projection = perspective(nearPlane, farPlane, fieldOfView, aspect);
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(projection);
        for (std::size_t i = 0; i < objectCount; ++i) {
            const float angle = time + (static_cast<float>(i) * 20.0f) * degreesToRadians;
            Mat4 model = translate(rotate(angle, objectAxes[i], identity()), objectPositions[i]);
            benchmark::DoNotOptimize(model);
        }
    }
}

void frameGlm(benchmark::State& state) {
    float time = 1.25f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(time);
        glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(camera.x, camera.y, camera.z));
        glm::mat4 projection = glm::perspective(fieldOfView, aspect, nearPlane, farPlane);
        benchmark::DoNotOptimize(view);
        benchmark::DoNotOptimize(projection);
        for (std::size_t i = 0; i < objectCount; ++i) {
            const float angle = time + (static_cast<float>(i) * 20.0f) * degreesToRadians;
            const Vec3 p = objectPositions[i];
            const Vec3 a = objectAxes[i];
            glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y, p.z)),
                                          angle, glm::vec3(a.x, a.y, a.z));
            benchmark::DoNotOptimize(model);
        }
    }
}

// Keeps the console output and collects each benchmark's time per iteration,
// one figure per repetition; the table shows the median of them.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only aggregates arrive when the display shows only those.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                nanoseconds_[run.benchmark_name()].push_back(run.GetAdjustedRealTime());
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                nanoseconds_[run.run_name.str()] = {run.GetAdjustedRealTime()};
            }
        }
    }

    void printRatios(const std::vector<std::string>& operations) const {
        std::printf("\n%-12s %14s %14s %12s\n", "operation", "pelvarin (ns)", "GLM (ns)",
                    "pelvarin/GLM");
        for (const std::string& operation : operations) {
            const auto ours = nanoseconds_.find(operation + "/pelvarin");
            const auto glm = nanoseconds_.find(operation + "/glm");
            if (ours == nanoseconds_.end() || glm == nanoseconds_.end()) {
                continue;
            }
            const double oursMedian = median(ours->second);
            const double glmMedian = median(glm->second);
            std::printf("%-12s %14.2f %14.2f %12.2f\n", operation.c_str(), oursMedian, glmMedian,
                        oursMedian / glmMedian);
        }
    }

private:
    std::map<std::string, std::vector<double>> nanoseconds_;
};

struct Pair {
    const char* operation;
    void (*pelvarin)(benchmark::State&);
    void (*glm)(benchmark::State&);
};

constexpr Pair pairs[] = {
    {"identity", identityOurs, identityGlm}, {"translate", translateOurs, translateGlm},
    {"rotate", rotateOurs, rotateGlm},       {"perspective", perspectiveOurs, perspectiveGlm},
    {"frame", frameOurs, frameGlm},
};
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> operations;
    for (const Pair& pair : pairs) {
        const std::string operation = pair.operation;
        benchmark::RegisterBenchmark((operation + "/pelvarin").c_str(), pair.pelvarin)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark((operation + "/glm").c_str(), pair.glm)
            ->Unit(benchmark::kNanosecond);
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
    return 0;
}
