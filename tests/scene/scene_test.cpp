//  scene_test.cpp
//  Frames drawn by the real scene code into a real context at clock values
//  held for the whole frame, read back and judged by what a viewer would
//  see: where the objects are, what each key's state changes, and the whole
//  picture against reference images.
//  Regenerate the references with: scripts/update-references
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "app/frame_loop.h"
#include "app/interaction.h"
#include "app/program_start.h"
#include "app/window_settings.h"
#include "scene/scene.h"
#include "support/fixture_images.h"
#include "support/gl_context.h"
#include "support/held_clock.h"
#include "support/scratch.h"

namespace {

constexpr int width = windowWidth;
constexpr int height = windowHeight;

struct Frame {
    std::vector<unsigned char> rgb;  // bottom row first, as GL reads it

    const unsigned char* at(int x, int y) const {
        return &rgb[3 * (y * width + x)];
    }
    bool isBackground(int x, int y) const {
        const unsigned char* p = at(x, y);
        const float levels[3] = {255.0f * clearColour.red, 255.0f * clearColour.green,
                                 255.0f * clearColour.blue};
        for (int c = 0; c < 3; ++c) {
            if (std::abs(p[c] - levels[c]) > 1.0f) {
                return false;
            }
        }
        return true;
    }
    int backgroundCount() const {
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                count += isBackground(x, y) ? 1 : 0;
            }
        }
        return count;
    }
};

// The frame as a PNG file, top row first.
void writePicture(const std::string& path, const Frame& frame) {
    Picture picture{width, height, 3, {}};
    for (int y = height - 1; y >= 0; --y) {
        picture.pixels.insert(picture.pixels.end(), frame.at(0, y), frame.at(0, y) + 3 * width);
    }
    std::ofstream(path, std::ios::binary) << encodePng(picture);
}

// White where any channel of a pixel differs by more than the tolerance, black elsewhere.
Frame differenceFrame(const Frame& a, const Frame& b, int tolerance) {
    Frame difference{std::vector<unsigned char>(a.rgb.size(), 0)};
    for (size_t pixel = 0; pixel < a.rgb.size(); pixel += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(a.rgb[pixel + c] - b.rgb[pixel + c]) > tolerance) {
                std::fill_n(&difference.rgb[pixel], 3, 255);
            }
        }
    }
    return difference;
}

// Share of channel values differing by more than the tolerance.
double differingShare(const Frame& a, const Frame& b, int tolerance) {
    size_t differing = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        differing += std::abs(a.rgb[i] - b.rgb[i]) > tolerance ? 1 : 0;
    }
    return static_cast<double>(differing) / static_cast<double>(a.rgb.size());
}

Frame drawAt(double clock, const InteractionState& state) {
    interaction = state;
    holdClock(clock);
    renderFrame(sceneOperations);
    Frame frame{std::vector<unsigned char>(3 * width * height)};
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    return frame;
}

InteractionState view(int renderingType, int cubeMode, bool wireframe = false) {
    InteractionState state;
    state.renderingType = renderingType;
    state.cubeMode = cubeMode;
    state.wireframeHeld = wireframe;
    return state;
}

class Scene : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The program finds its four data files relative to the working directory.
        std::filesystem::current_path(PELVARIN_SOURCE_DIR);
        startupOutput = captureStdout([] { startProgram(testWindow(), sceneOperations); });
    }
    // The program's own shutdown; the test binary's end then finds GLFW
    // terminated already.
    static void TearDownTestSuite() {
        closeProgram(sceneOperations);
        interaction = InteractionState{};
    }
    void TearDown() override {
        EXPECT_EQ(drainGlErrors(), static_cast<unsigned>(GL_NO_ERROR));
    }
    static std::string startupOutput;
};
std::string Scene::startupOutput;

}  // namespace

TEST_F(Scene, StartsWithTheVersionLineAloneAndCreatesTheSceneSilently) {
    EXPECT_EQ(startupOutput,
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + std::string("\n"));
}

TEST_F(Scene, ObjectZeroAtClockZeroCoversThePredictedSquare) {
    // The vertex colours alone can never mix to the background colour.
    const Frame frame = drawAt(0.0, view(3, 0));
    // Object 0 is unturned at the origin, three units in front of the camera:
    // its half side 0.5 projects through the horizontal scale f and the
    // vertical scale f * aspect onto the 800 x 600 viewport.
    const double f = 1.0 / std::tan(0.7853975 / 2.0);
    const double halfWidth = 0.5 * f / 3.0 * (width / 2.0);
    const double halfHeight = 0.5 * f * 1.333333 / 3.0 * (height / 2.0);
    const int left = static_cast<int>(std::lround(width / 2.0 - halfWidth));
    const int right = static_cast<int>(std::lround(width / 2.0 + halfWidth));
    const int bottom = static_cast<int>(std::lround(height / 2.0 - halfHeight));
    const int top = static_cast<int>(std::lround(height / 2.0 + halfHeight));
    ASSERT_NEAR(right - left, 322, 2);
    ASSERT_NEAR(top - bottom, 322, 2);

    int uncovered = 0;
    for (int y = bottom + 2; y < top - 2; ++y) {
        for (int x = left + 2; x < right - 2; ++x) {
            uncovered += frame.isBackground(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(uncovered, 0);
    // Just past the middle of each edge nothing else is drawn.
    EXPECT_TRUE(frame.isBackground(left - 3, height / 2));
    EXPECT_TRUE(frame.isBackground(right + 2, height / 2));
    EXPECT_TRUE(frame.isBackground(width / 2, bottom - 3));
    EXPECT_TRUE(frame.isBackground(width / 2, top + 2));
    EXPECT_FALSE(frame.isBackground(left + 3, height / 2));
    EXPECT_FALSE(frame.isBackground(right - 3, height / 2));
}

TEST_F(Scene, BackgroundShowsWhereNoObjectLies) {
    const Frame frame = drawAt(0.0, view(1, 0));
    EXPECT_TRUE(frame.isBackground(0, 0));
    EXPECT_TRUE(frame.isBackground(width - 1, 0));
    EXPECT_TRUE(frame.isBackground(width / 2, 5));
}

TEST_F(Scene, CubesCoverMoreThanTheSquaresThroughTheirMiddles) {
    for (const double clock : {0.0, 0.7, 2.9}) {
        const Frame quads = drawAt(clock, view(1, 0));
        const Frame cubes = drawAt(clock, view(1, 1));
        EXPECT_LT(cubes.backgroundCount(), quads.backgroundCount() - 10000) << clock;
    }
}

TEST_F(Scene, WireframeLeavesObjectZerosInsideAtTheBackground) {
    const Frame filled = drawAt(0.0, view(1, 0));
    const Frame outlines = drawAt(0.0, view(1, 0, true));
    // A point inside object 0, off its diagonal and off its edges.
    const int x = width / 2 - 80;
    const int y = height / 2 - 80;
    EXPECT_FALSE(filled.isBackground(x, y));
    EXPECT_TRUE(outlines.isBackground(x, y));
    EXPECT_GT(outlines.backgroundCount(), filled.backgroundCount() + 100000);
    const Frame filledAgain = drawAt(0.0, view(1, 0));
    EXPECT_EQ(differingShare(filled, filledAgain, 0), 0.0);
}

TEST_F(Scene, EachRenderingTypeGivesADifferentPicture) {
    for (const int cubeMode : {0, 1}) {
        SCOPED_TRACE(cubeMode ? "cubes" : "quads");
        const Frame one = drawAt(0.0, view(1, cubeMode));
        const Frame two = drawAt(0.0, view(2, cubeMode));
        const Frame three = drawAt(0.0, view(3, cubeMode));
        EXPECT_GT(differingShare(one, two, 8), 0.05);
        EXPECT_GT(differingShare(two, three, 8), 0.05);
        EXPECT_GT(differingShare(one, three, 8), 0.05);
    }
}

TEST_F(Scene, PictureDependsOnTheClockNotOnTheFramesBefore) {
    const Frame first = drawAt(1.25, view(1, 0));
    for (const double clock : {0.1, 5.0, 40.0}) {
        drawAt(clock, view(1, 1));
    }
    const Frame again = drawAt(1.25, view(1, 0));
    EXPECT_EQ(differingShare(first, again, 0), 0.0);
    const Frame later = drawAt(1.5, view(1, 0));
    EXPECT_GT(differingShare(first, later, 8), 0.01);
}

TEST_F(Scene, MatchesTheReferenceImages) {
    const std::string directory = std::string(PELVARIN_SOURCE_DIR) + "/tests/scene/reference/";
    const bool update = std::getenv("PELVARIN_UPDATE_REFERENCES") != nullptr;
    for (const int cubeMode : {0, 1}) {
        for (const int renderingType : {1, 2, 3}) {
            const std::string name = std::string(cubeMode ? "cubes" : "quads") + "_type" +
                                     std::to_string(renderingType) + ".png";
            SCOPED_TRACE(name);
            const Frame frame = drawAt(0.0, view(renderingType, cubeMode));
            if (update) {
                writePicture(directory + name, frame);
                continue;
            }
            int w = 0;
            int h = 0;
            int n = 0;
            stbi_set_flip_vertically_on_load(1);
            unsigned char* pixels = stbi_load((directory + name).c_str(), &w, &h, &n, 3);
            if (pixels == nullptr || w != width || h != height) {
                ADD_FAILURE() << "no " << width << " x " << height << " reference";
                stbi_image_free(pixels);
                continue;
            }
            const Frame reference{std::vector<unsigned char>(pixels, pixels + 3 * width * height)};
            stbi_image_free(pixels);
            // A rasterisation change of a pixel or two passes; a real change does
            // not. The references are llvmpipe's; softpipe's frames differ from
            // them in a few dozen edge pixels at most.
            if (differingShare(frame, reference, 16) >= 0.002) {
                const std::string drawn = std::string(PELVARIN_TEST_LOG_DIR) + "/scene_" + name;
                const std::string difference =
                    std::string(PELVARIN_TEST_LOG_DIR) + "/scene_difference_" + name;
                std::filesystem::create_directories(PELVARIN_TEST_LOG_DIR);
                writePicture(drawn, frame);
                writePicture(difference, differenceFrame(frame, reference, 16));
                ADD_FAILURE() << differingShare(frame, reference, 16) * 100
                              << " % of channel values differ from the reference: the picture "
                                 "drawn is " << drawn << ", where they differ " << difference
                              << "; scripts/update-references redraws the references";
            }
        }
    }
}
