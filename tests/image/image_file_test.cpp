//  image_file_test.cpp
//  Images read and decoded without GL: the size bound a header must meet
//  (the driver's largest side, and buffers the decoder's int arithmetic can
//  size at the file's real bit depth), and pictures that must come out the
//  same whatever the memory around the decoder held before.
#include <stb_image.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/image_file.h"
#include "support/scratch.h"

namespace {

int largestSide() {
    return 16384;
}

// Leaves the given byte all over the stack the decoder is about to use.
__attribute__((noinline)) void fillStack(unsigned char byte) {
    volatile unsigned char garbage[256 * 1024];
    for (auto& b : garbage) {
        b = byte;
    }
}

std::vector<unsigned char> decodeAfterStackOf(unsigned char byte, const char* path) {
    fillStack(byte);
    int width = 0, height = 0;
    unsigned char* pixels = loadImageFile(path, 4, largestSide, width, height);
    std::vector<unsigned char> copy;
    if (pixels != nullptr) {
        copy.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    }
    stbi_image_free(pixels);
    return copy;
}

// A 4 x 4 palette PNG whose pixels use indices 0 to 15 while its palette
// holds two entries, red and blue; its data is stored uncompressed.
const std::string paletteOverrun(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00"
    "\x00\x04\x00\x00\x00\x04\x08\x03\x00\x00\x00\x9e\x2f\x6e\x4c\x00\x00\x00"
    "\x06\x50\x4c\x54\x45\xff\x00\x00\x00\x00\xff\x6c\xa1\xfd\x8e\x00\x00\x00"
    "\x1f\x49\x44\x41\x54\x78\x01\x01\x14\x00\xeb\xff\x00\x00\x01\x02\x03\x00"
    "\x04\x05\x06\x07\x00\x08\x09\x0a\x0b\x00\x0c\x0d\x0e\x0f\x03\x20\x00\x79"
    "\x58\x3e\x97\xac\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    106);

}  // namespace

TEST(ImageFile, PaletteIndicesPastThePaletteDecodeTheSameWhateverTheStackHeld) {
    const ScratchDirectory scratch;
    scratch.writeFile("palette.png", paletteOverrun);
    const std::vector<unsigned char> first = decodeAfterStackOf(0x5a, "palette.png");
    ASSERT_EQ(first.size(), 4u * 4u * 4u);
    EXPECT_EQ(decodeAfterStackOf(0xa5, "palette.png"), first);
    EXPECT_EQ(std::vector<unsigned char>(first.begin(), first.begin() + 8),
              (std::vector<unsigned char>{255, 0, 0, 255, 0, 0, 255, 255}))
        << "the two entries the palette has";
}

TEST(ImageHeaderBound, CountsTheFilesRealBitDepth) {
    constexpr int maxSide = 16384;
    const struct {
        const char* label;
        ImageHeader header;
        int channels;
        bool fits;
    } cases[] = {
        // label, {width, height, channels, bytes per channel} stored, channels asked for, fits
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
