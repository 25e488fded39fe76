//  start_process.h
//  Start-up time and peak memory, each measured in a fresh process.
#pragma once

struct StartFigures {
    double firstFrameMs = 0.0;
    double peakMib = 0.0;
};

// The body of such a process: the program's start-up, its first frame, then
// every view; prints one line of figures for measureStart to read.
int runStartProcess(bool withScene, long long startNanoseconds, int framesPerView);

// Starts this binary's "start" mode as a new process, with Mesa's shader
// cache in cacheFolder, and reads its figures.
bool measureStart(const char* mode, int framesPerView, const char* cacheFolder,
                  StartFigures& figures);
