//  fixture_images.h
//  Image files drawn by the tests themselves: every picture encoded with
//  stb_image_write, and as bytes written out where a test needs a format or a
//  header that no encoder gives.
#pragma once

#include <string>
#include <vector>

// Interleaved 8-bit channels, top row first, rows tightly packed.
struct Picture {
    int width;
    int height;
    int channels;
    std::vector<unsigned char> pixels;
};

std::string encodePng(const Picture& picture);
std::string encodeJpeg(const Picture& picture);

// A 2 x 2 uncompressed 24-bit Windows bitmap.
std::string smallBmp();

// A 1 x 1 two-colour GIF89a.
std::string smallGif();

// Well-formed grey-scale PNGs with 16 bits per sample whose header claims the
// size in the name while their data holds a single byte.
std::string sixteenBitGreyPngClaiming32768By16384();
std::string sixteenBitGreyPngClaiming16384By16384();
