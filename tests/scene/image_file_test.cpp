//  image_file_test.cpp
//  The size bound an image header must meet before it is decoded: the
//  driver's largest side, and buffers the decoder's int arithmetic can size
//  at the file's real bit depth.
#include <gtest/gtest.h>

#include "scene/image_file.h"

TEST(ImageHeaderBound, CountsTheFilesRealBitDepth) {
    constexpr int maxSide = 16384;
    const struct {
        const char* label;
        ImageHeader header;
        int channels;
        bool fits;
    } cases[] = {
        {"8-bit RGB at the largest side, as RGBA", {maxSide, maxSide, 3, 1}, 4, true},
        {"8-bit RGBA at the largest side", {maxSide, maxSide, 4, 1}, 4, true},
        {"16-bit RGBA at the largest side", {maxSide, maxSide, 4, 2}, 4, false},
        {"16-bit grey at the largest side, as RGB", {maxSide, maxSide, 1, 2}, 3, true},
        {"16-bit grey at the largest side, as RGBA", {maxSide, maxSide, 1, 2}, 4, false},
        {"one wider than the largest side", {maxSide + 1, 1, 3, 1}, 3, false},
        {"one taller than the largest side", {1, maxSide + 1, 4, 1}, 4, false},
        {"1 x 1", {1, 1, 1, 1}, 3, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headerFitsDecoder(c.header, c.channels, maxSide), c.fits) << c.label;
    }
}
