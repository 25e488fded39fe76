//  start_process.cpp
//  One program start in a process of its own: the time from process start to
//  the first swapped frame, and the peak resident memory over every view.
#include "start_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench_start.h"
#include "frame_views.h"

namespace {
long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}
}  // namespace

// The first frame is the program's own first frame (quads, type 1); the rest
// visit every view a user can reach, so the peak covers all of them.
int runStartProcess(bool withScene, long long startNanoseconds, int framesPerView) {
    GLFWwindow* window = startBench(withScene);
    if (window == nullptr) {
        return 1;
    }
    const View& first = withScene ? sceneViews[0] : bareView;
    selectView(first);
    drawFrame(window, first, 0);
    const long long firstFrame = monotonicNanoseconds() - startNanoseconds;

    int pose = 1;
    for (std::size_t v = 0; v < sceneViewCount; ++v) {
        const View& view = withScene ? sceneViews[v] : bareView;
        selectView(view);
        for (int frame = 0; frame < framesPerView; ++frame) {
            drawFrame(window, view, pose++);
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    closeBench(withScene);
    std::printf("first-frame-ns %lld peak-rss-kib %ld\n", firstFrame, usage.ru_maxrss);
    return 0;
}

// Runs this binary's start mode as a new process; the clock is read just
// before the fork, so exec and dynamic loading count as the program's. Mesa
// finds its cache through either variable, and is kept from disabling it.
bool measureStart(const char* mode, int framesPerView, const char* cacheFolder,
                  StartFigures& figures) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    const std::string frames = std::to_string(framesPerView);
    const std::string start = std::to_string(monotonicNanoseconds());
    const pid_t child = fork();
    if (child == 0) {
        setenv("MESA_SHADER_CACHE_DIR", cacheFolder, 1);
        setenv("XDG_CACHE_HOME", cacheFolder, 1);
        unsetenv("MESA_SHADER_CACHE_DISABLE");
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl("/proc/self/exe", "pelvarin_frame_bench", "start", mode, start.c_str(),
              frames.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    ssize_t count;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return false;
    }
    long long nanoseconds = 0;
    long kib = 0;
    const std::size_t last = output.rfind("first-frame-ns");
    if (last == std::string::npos ||
        std::sscanf(output.c_str() + last, "first-frame-ns %lld peak-rss-kib %ld", &nanoseconds,
                    &kib) != 2) {
        return false;
    }
    figures.firstFrameMs = static_cast<double>(nanoseconds) / 1e6;
    figures.peakMib = static_cast<double>(kib) / 1024.0;
    return true;
}
