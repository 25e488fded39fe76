//  fixture_images.h
//  Image files drawn by the tests themselves: encoded with stb_image_write, or
//  put together byte by byte where a test needs a format or a header it cannot
//  get from an encoder.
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

// A well-formed grey-scale PNG with 16 bits per sample whose header claims
// the given size while its data holds a single byte.
std::string sixteenBitGreyPngClaiming(unsigned width, unsigned height);
