//  frame_bench.cpp
//  Whole frames of the program on the real driver, beside a clear-and-swap loop that
//  only clears and swaps the same window.
//
//    pelvarin_frame_bench [report [FRAMES [ROUNDS [STARTS]]]]
//        median frame time per view and its ratio to the clear-and-swap loop, then the
//        time from process start to the first swapped frame and the peak
//        resident memory, program beside clear-and-swap loop, each from its own
//        process, with Mesa's shader cache cold and warm
//    pelvarin_frame_bench start loop|scene START_NS FRAMES
//        one such process (started by report with the fork's clock reading)
//    pelvarin_frame_bench loop VIEW FRAMES
//        FRAMES frames of one view and nothing else, for instruction counting
//
//  Frame n is drawn at the turn's pose n (turn.h): FRAMES a multiple of 40
//  samples whole turns.
//  llvmpipe runs on the calling thread (LP_NUM_THREADS=0) unless the
//  environment says otherwise, so figures compare across machines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "bench_start.h"
#include "frame_views.h"
#include "median.h"
#include "start_process.h"

namespace {
using Clock = std::chrono::steady_clock;

int runLoop(const View& view, int frames) {
    GLFWwindow* window = startBench(view.scene);
    if (window == nullptr) {
        return 1;
    }
    selectView(view);
    for (int frame = 0; frame < frames; ++frame) {
        drawFrame(window, view, frame);
    }
    closeBench(view.scene);
    return 0;
}

struct StartSeries {
    std::vector<double> firstFrame;
    std::vector<double> peak;
};

// A folder of the benchmark's own for Mesa's shader cache, so that no start
// depends on what the machine ran before.
std::string newCacheFolder() {
    std::string path =
        (std::filesystem::temp_directory_path() / "pelvarin-shader-cache-XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) {
        std::perror("pelvarin_frame_bench: a shader cache folder");
        std::exit(1);
    }
    return path;
}

void measureInto(const char* mode, int framesPerView, const std::string& cache,
                 StartSeries* series) {
    StartFigures figures;
    if (!measureStart(mode, framesPerView, cache.c_str(), figures)) {
        std::fprintf(stderr, "pelvarin_frame_bench: the %s process failed\n", mode);
        std::exit(1);
    }
    if (series != nullptr) {
        series->firstFrame.push_back(figures.firstFrameMs);
        series->peak.push_back(figures.peakMib);
    }
}

void printStartRow(const char* label, const StartSeries& series) {
    std::printf("%-32s %16.1f %14.1f\n", label, median(series.firstFrame), median(series.peak));
}

void printStartRatio(const char* label, const StartSeries& loop, const StartSeries& program) {
    std::printf("%-32s %16.2f %+14.1f\n", label,
                median(program.firstFrame) / median(loop.firstFrame),
                median(program.peak) - median(loop.peak));
}

// Each kind of process starts cold, with an empty shader cache, and warm,
// with the cache a start of its own kind filled before; kinds and caches
// alternate, which spreads any drift of the machine over all four.
void printStarts(int starts, int framesPerView) {
    const char* modes[2] = {"loop", "scene"};
    StartSeries cold[2], warm[2];
    std::string warmCache[2];
    for (int kind = 0; kind < 2; ++kind) {
        warmCache[kind] = newCacheFolder();
        measureInto(modes[kind], framesPerView, warmCache[kind], nullptr);
    }
    for (int start = 0; start < starts; ++start) {
        for (int kind = 0; kind < 2; ++kind) {
            const std::string coldCache = newCacheFolder();
            measureInto(modes[kind], framesPerView, coldCache, &cold[kind]);
            std::filesystem::remove_all(coldCache);
        }
        for (int kind = 0; kind < 2; ++kind) {
            measureInto(modes[kind], framesPerView, warmCache[kind], &warm[kind]);
        }
    }
    for (const std::string& folder : warmCache) {
        std::filesystem::remove_all(folder);
    }
    std::printf("\nwhole program, median of %d processes each; shader cache cold (empty) or\n"
                "warm (filled by a start of the same kind before)\n", starts);
    std::printf("%-32s %16s %14s\n", "", "first frame ms", "peak RSS MiB");
    printStartRow("clear-and-swap loop, cold cache", cold[0]);
    printStartRow("program, cold cache", cold[1]);
    printStartRow("clear-and-swap loop, warm cache", warm[0]);
    printStartRow("program, warm cache", warm[1]);
    printStartRatio("program vs the loop, cold", cold[0], cold[1]);
    printStartRatio("program vs the loop, warm", warm[0], warm[1]);
}

// Views are interleaved round by round, so a change in the machine's speed
// during the run falls on all of them alike.
int runReport(int frames, int rounds, int starts) {
    GLFWwindow* window = startBench(true);
    if (window == nullptr) {
        return 1;
    }
    std::printf("800 x 600, %s, LP_NUM_THREADS=%s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                std::getenv("LP_NUM_THREADS"));
    std::printf("%d rounds of %d frames per view, views interleaved\n\n", rounds, frames);

    std::vector<const View*> views = {&bareView};
    for (std::size_t v = 0; v < sceneViewCount; ++v) {
        views.push_back(&sceneViews[v]);
    }
    constexpr int warmUpFrames = 3;
    std::vector<std::vector<double>> milliseconds(views.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t v = 0; v < views.size(); ++v) {
            selectView(*views[v]);
            for (int frame = 0; frame < warmUpFrames; ++frame) {
                drawFrame(window, *views[v], frame);
            }
            for (int frame = 0; frame < frames; ++frame) {
                const Clock::time_point begin = Clock::now();
                drawFrame(window, *views[v], frame);
                const std::chrono::duration<double, std::milli> spent = Clock::now() - begin;
                milliseconds[v].push_back(spent.count());
            }
        }
    }
    closeBench(true);

    std::printf("%-18s %10s %8s\n", "view", "median ms", "/ loop");
    const double loop = median(milliseconds[0]);
    for (std::size_t v = 0; v < views.size(); ++v) {
        const double value = median(milliseconds[v]);
        std::printf("%-18s %10.3f %8.2f\n", views[v]->name, value, value / loop);
    }
    std::fflush(stdout);
    // Each start is a process of its own, forked with no window open here.
    printStarts(starts, std::max(1, frames / 4));
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "0", 0);
    const std::string mode = argc > 1 ? argv[1] : "report";
    auto number = [&](int index, int fallback) {
        return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
    };
    if (mode == "report") {
        return runReport(number(2, 40), number(3, 5), number(4, 5));
    }
    if (mode == "start" && argc == 5 &&
        (std::strcmp(argv[2], "loop") == 0 || std::strcmp(argv[2], "scene") == 0)) {
        return runStartProcess(std::strcmp(argv[2], "scene") == 0, std::atoll(argv[3]),
                               number(4, 1));
    }
    if (mode == "loop" && argc == 4 && findView(argv[2]) != nullptr) {
        return runLoop(*findView(argv[2]), number(3, 1));
    }
    std::fprintf(stderr,
                 "usage: pelvarin_frame_bench [report [FRAMES [ROUNDS [STARTS]]]]\n"
                 "       pelvarin_frame_bench start loop|scene START_NS FRAMES\n"
                 "       pelvarin_frame_bench loop VIEW FRAMES\n");
    return 2;
}
