//  draw_icon.cpp
//  Draws the desktop icon, a shaded cube seen corner-on over a transparent
//  background, at the size in pixels and into the PNG file named on the
//  command line. Each size is drawn on its own pixel grid, never scaled.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <stb_image_write.h>

namespace {
constexpr int smallestSize = 16;
constexpr int largestSize = 1024;
constexpr int channels = 4;
// Several samples per pixel give the cube's outline soft edges at small sizes.
constexpr int samplesPerAxis = 4;
// The cube's corners lie this fraction of the icon's width from its centre.
constexpr float cubeRadiusPerSize = 58.0f / 128.0f;
constexpr float pi = 3.14159265f;

struct Point {
    float x;
    float y;
};

struct Face {
    std::array<Point, 4> corners;
    std::array<float, 3> colour;
};

// A point lies in a convex quadrilateral when it is on the same side of all four edges.
bool contains(const Face& face, Point p) {
    bool anyLeft = false;
    bool anyRight = false;
    for (std::size_t i = 0; i < face.corners.size(); ++i) {
        Point a = face.corners[i];
        Point b = face.corners[(i + 1) % face.corners.size()];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        anyLeft = anyLeft || cross > 0.0f;
        anyRight = anyRight || cross < 0.0f;
    }
    return !(anyLeft && anyRight);
}

// Seen along its diagonal a cube's outline is a regular hexagon; its three
// visible faces meet at the centre. Lighter faces are the ones facing up.
std::array<Face, 3> cubeFaces(int iconSize) {
    const Point centre{iconSize / 2.0f, iconSize / 2.0f};
    const float cubeRadius = cubeRadiusPerSize * static_cast<float>(iconSize);
    std::array<Point, 6> rim{};
    for (std::size_t k = 0; k < rim.size(); ++k) {
        float angle = -pi / 2.0f + static_cast<float>(k) * pi / 3.0f;
        rim[k] = {centre.x + cubeRadius * std::cos(angle), centre.y + cubeRadius * std::sin(angle)};
    }
    return {{
        {{rim[0], rim[1], centre, rim[5]}, {132.0f, 210.0f, 196.0f}},
        {{centre, rim[1], rim[2], rim[3]}, {38.0f, 104.0f, 98.0f}},
        {{rim[5], centre, rim[3], rim[4]}, {68.0f, 150.0f, 140.0f}},
    }};
}

std::vector<unsigned char> drawIcon(int iconSize) {
    const std::array<Face, 3> faces = cubeFaces(iconSize);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(iconSize) * iconSize * channels, 0);
    for (int y = 0; y < iconSize; ++y) {
        for (int x = 0; x < iconSize; ++x) {
            std::array<float, 3> sum{};
            int covered = 0;
            for (int sy = 0; sy < samplesPerAxis; ++sy) {
                for (int sx = 0; sx < samplesPerAxis; ++sx) {
                    Point p{x + (sx + 0.5f) / samplesPerAxis, y + (sy + 0.5f) / samplesPerAxis};
                    for (const Face& face : faces) {
                        if (contains(face, p)) {
                            for (std::size_t c = 0; c < sum.size(); ++c) {
                                sum[c] += face.colour[c];
                            }
                            ++covered;
                            break;
                        }
                    }
                }
            }
            if (covered == 0) {
                continue;
            }
            unsigned char* pixel = &pixels[(y * iconSize + x) * channels];
            for (std::size_t c = 0; c < sum.size(); ++c) {
                pixel[c] = static_cast<unsigned char>(std::lround(sum[c] / covered));
            }
            pixel[3] = static_cast<unsigned char>(
                std::lround(255.0f * covered / (samplesPerAxis * samplesPerAxis)));
        }
    }
    return pixels;
}
}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const long size = argc == 3 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 3 || *end != '\0' || size < smallestSize || size > largestSize) {
        std::fprintf(stderr, "usage: draw_icon SIZE OUTPUT.png, SIZE from %d to %d\n",
                     smallestSize, largestSize);
        return 2;
    }
    const int iconSize = static_cast<int>(size);
    std::vector<unsigned char> pixels = drawIcon(iconSize);
    const int rowBytes = iconSize * channels;
    if (stbi_write_png(argv[2], iconSize, iconSize, channels, pixels.data(), rowBytes) == 0) {
        std::fprintf(stderr, "draw_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
