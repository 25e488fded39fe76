//  image_file.h
//  One image file read once and decoded from that one copy in memory, the
//  way the textures load it; no GL here, so the fuzzer runs the same code.
#pragma once

#include <cstddef>

constexpr std::size_t maxImageFileBytes = std::size_t{256} << 20;

struct ImageHeader {
    int width;
    int height;
    int channels;         // as stored in the file
    int bytesPerChannel;  // 1, or 2 for a 16-bit PNG
};

// Whether the decoder's buffers for this header, delivering `channels`, stay
// within what its int arithmetic can size, and both sides within maxSide.
bool headerFitsDecoder(const ImageHeader& header, int channels, int maxSide);

// Pixels as stbi_load gives them (free them with stbi_image_free), or null
// for a file that cannot be loaded. maxSide is asked only once the header
// has been read and found sound, so a file that is no image asks the driver
// nothing.
unsigned char* loadImageFile(const char* path, int channels, int (*maxSide)(), int& width,
                             int& height);
