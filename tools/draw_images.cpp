//  draw_images.cpp
//  Draws the program's two pictures from plain geometry and writes them into
//  the directory given: a brick wall (JPEG, no alpha) and an emblem on a
//  transparent ground (PNG with alpha). Usage: draw_images OUTPUT_DIR
//  The images target (draw_images.cmake) then lets jpegtran fit the JPEG's
//  Huffman tables to its data, which changes no decoded pixel.
#include <stb_image_write.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture_math.h"

namespace {

// Small: the pictures cover at most a few hundred pixels on screen.
constexpr int pictureSize = 256;
// Above 90 stb writes full-resolution colour, which keeps the brick
// edges and the plaque's rim clean.
constexpr int jpegQuality = 92;

// Pixel centres, y growing downwards as the rows are written (top row first).
Colour brickWall(float x, float y) {
    const int row = static_cast<int>(y) / 32;
    const float shifted = x + static_cast<float>(row % 2) * 32.0f;
    const auto column = static_cast<uint32_t>(static_cast<int>(shifted) / 64 % 4);
    const float lx = std::fmod(shifted, 64.0f), ly = std::fmod(y, 32.0f);
    const float brick = roundBox(lx, ly, 32.0f, 16.0f, 30.0f, 14.0f, 3.0f);

    const float tone = hash(column, static_cast<uint32_t>(row), 1);
    Colour body = mix({0.60f, 0.24f, 0.14f}, {0.80f, 0.43f, 0.25f}, tone);
    if (hash(column, static_cast<uint32_t>(row), 2) < 0.2f) {
        body = scale(body, 0.72f);  // the odd over-fired brick
    }
    // Light from the top left: brick edges facing it catch light, the others fall into shade.
    const float towardsLight = std::min(ly - 2.0f, lx - 2.0f);
    const float awayFromLight = std::min(30.0f - ly, 62.0f - lx);
    const float bevel = 1.0f - smoothstep(0.0f, 5.0f, std::min(towardsLight, awayFromLight));
    body = scale(body, 1.0f + (towardsLight < awayFromLight ? 0.25f : -0.3f) * bevel);

    const float grain =
        (hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 3) - 0.5f) * 0.07f +
        (valueNoise(x, y, 8.0f, 32, 4) - 0.5f) * 0.12f;
    const Colour mortar =
        scale({0.80f, 0.75f, 0.66f}, 0.75f + 0.25f * smoothstep(0.0f, 2.5f, brick));
    Colour colour = offset(mix(mortar, body, coverage(brick)), grain);

    // A brass plaque with an arrow pointing up, in the top-left corner, so a
    // flipped or mirrored picture cannot pass unnoticed.
    const float shadow = length(x - 39.5f, y - 40.5f) - 25.0f;
    colour = scale(colour, 1.0f - 0.55f * (1.0f - smoothstep(-3.0f, 6.0f, shadow)));
    const float plate = length(x - 36.0f, y - 36.0f) - 25.0f;
    const Colour brass = mix({0.55f, 0.40f, 0.16f}, {0.97f, 0.85f, 0.53f},
                             clamp01(0.5f + ((36.0f - x) + (36.0f - y)) / 50.0f));
    const Colour plateColour = mix(brass, {0.42f, 0.29f, 0.11f}, clamp01(plate + 3.5f));
    colour = mix(colour, plateColour, coverage(plate));
    const float head[3][2] = {{36.0f, 16.0f}, {49.0f, 34.0f}, {23.0f, 34.0f}};
    const float arrow =
        std::min(triangle(x, y, head), roundBox(x, y, 36.0f, 44.0f, 5.0f, 11.0f, 1.0f));
    return mix(colour, {0.25f, 0.12f, 0.06f}, coverage(arrow));
}

// Colour premultiplied by alpha while layers are stacked.
struct Layered {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    void over(Colour c, float alpha) {
        r = c.r * alpha + r * (1.0f - alpha);
        g = c.g * alpha + g * (1.0f - alpha);
        b = c.b * alpha + b * (1.0f - alpha);
        a = alpha + a * (1.0f - alpha);
    }
};

// A stylised letter P: a stem and a bowl that merges into it.
float letterP(float x, float y) {
    const float stem = roundBox(x, y, 96.0f, 128.0f, 12.0f, 66.0f, 3.0f);
    const float bowl = std::fabs(segment(x, y, 112.0f, 100.0f, 132.0f, 100.0f) - 26.0f) - 12.0f;
    return std::min(stem, std::max(bowl, 96.0f - x));
}

// A bevelled teal ring round a white P, over a see-through disc, with a soft
// glow that fades to nothing well inside the picture's border.
Layered emblem(float x, float y) {
    const float dx = x - 128.0f, dy = y - 128.0f;
    const float radius = length(dx, dy);
    Layered pixel;
    pixel.over({0.45f, 0.95f, 0.90f}, 0.4f * (1.0f - smoothstep(112.0f, 127.0f, radius)));
    pixel.over({0.04f, 0.22f, 0.27f}, 0.55f * coverage(radius - 100.0f));
    pixel.over({0.0f, 0.05f, 0.07f},
               0.5f * (1.0f - smoothstep(-2.0f, 7.0f, letterP(x - 4.0f, y - 5.0f))));

    // The outer half of the ring faces outwards, the inner half inwards; the
    // light comes from the top left.
    const float across = clamp01((radius - 100.0f) / 16.0f) * 2.0f - 1.0f;
    const float facing = radius > 0.0f ? -(dx + dy) / (radius * 1.41421356f) : 0.0f;
    const Colour ring =
        mix({0.03f, 0.36f, 0.42f}, {0.62f, 1.0f, 0.95f}, clamp01(0.55f + 0.6f * facing * across));
    pixel.over(ring, coverage(std::fabs(radius - 108.0f) - 8.0f));

    const float p = letterP(x, y);
    pixel.over({0.03f, 0.16f, 0.20f}, coverage(p - 3.0f));
    pixel.over(mix({1.0f, 1.0f, 0.97f}, {0.80f, 0.91f, 0.90f}, clamp01((y - 62.0f) / 132.0f)),
               coverage(p));
    return pixel;
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_images OUTPUT_DIR\n");
        return 2;
    }
    const std::string directory = argv[1];
    std::vector<uint8_t> wall, badge;
    for (int row = 0; row < pictureSize; ++row) {
        for (int column = 0; column < pictureSize; ++column) {
            const float x = static_cast<float>(column) + 0.5f, y = static_cast<float>(row) + 0.5f;
            const Colour c = brickWall(x, y);
            wall.insert(wall.end(), {toByte(c.r), toByte(c.g), toByte(c.b)});
            const Layered e = emblem(x, y);
            const float unpremultiply = e.a > 0.0f ? 1.0f / e.a : 0.0f;
            badge.insert(badge.end(), {toByte(e.r * unpremultiply), toByte(e.g * unpremultiply),
                                       toByte(e.b * unpremultiply), toByte(e.a)});
        }
    }
    const std::string wallPath = directory + "/image_icon1.jpg";
    const std::string badgePath = directory + "/image_icon2_w_transparency.png";
    if (!stbi_write_jpg(wallPath.c_str(), pictureSize, pictureSize, 3, wall.data(), jpegQuality)) {
        std::fprintf(stderr, "could not write %s\n", wallPath.c_str());
        return 1;
    }
    // Unfiltered rows at zlib's strongest level: smaller than the filters
    // stb picks row by row, and the decoder has no filter to undo.
    stbi_write_force_png_filter = 0;
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(badgePath.c_str(), pictureSize, pictureSize, 4, badge.data(),
                        pictureSize * 4)) {
        std::fprintf(stderr, "could not write %s\n", badgePath.c_str());
        return 1;
    }
    return 0;
}
