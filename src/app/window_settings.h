//  window_settings.h
//  The window the program opens and the colour it clears to, shared by the
//  program and the tools that must open the very same window. The build
//  reads the clear colour from here for the tests (cmake/facts.cmake).
#pragma once

constexpr int windowWidth = 800;
constexpr int windowHeight = 600;
constexpr const char* windowTitle = "Pelvarin";

struct ClearColour {
    float red;
    float green;
    float blue;
    float alpha;
};
constexpr ClearColour clearColour = {0.2f, 0.3f, 0.3f, 1.0f};
