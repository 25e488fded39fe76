//  fixture_images.cpp
//  Fixture images encoded with stb_image_write, and the hand-made ones.
#include "support/fixture_images.h"

#include <stb_image_write.h>

#include <cstdint>

namespace {

void appendTo(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// No encoder writes a header that lies, so the PNGs around one are given as
// bytes, CRCs included. Their image data is a zlib stream that stores a
// single zero byte; the header chunk, from its length to its CRC, is the
// caller's.
std::string sixteenBitGreyPngAround(const std::string& headerChunk) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + headerChunk +
           std::string(
               "\x00\x00\x00\x0cIDAT\x78\x01\x01\x01\x00\xfe\xff\x00\x00\x01\x00\x01"
               "\xf7\x8d\x01\x51",
               24) +
           std::string("\x00\x00\x00\x00IEND\xae\x42\x60\x82", 12);
}

}  // namespace

std::string encodePng(const Picture& picture) {
    std::string out;
    stbi_write_png_to_func(appendTo, &out, picture.width, picture.height, picture.channels,
                           picture.pixels.data(), picture.width * picture.channels);
    return out;
}

std::string encodeJpeg(const Picture& picture) {
    std::string out;
    stbi_write_jpg_to_func(appendTo, &out, picture.width, picture.height, picture.channels,
                           picture.pixels.data(), 95);
    return out;
}

std::string smallBmp() {
    constexpr std::uint32_t headerSize = 14 + 40;
    constexpr std::uint32_t rowSize = 8;  // 2 pixels of 3 bytes, padded to 4
    std::string out = "BM";
    putLittle(out, headerSize + 2 * rowSize, 4);
    putLittle(out, 0, 4);  // reserved
    putLittle(out, headerSize, 4);
    putLittle(out, 40, 4);  // BITMAPINFOHEADER
    putLittle(out, 2, 4);   // width
    putLittle(out, 2, 4);   // height, bottom row first
    putLittle(out, 1, 2);   // planes
    putLittle(out, 24, 2);  // bits per pixel
    putLittle(out, 0, 4);   // no compression
    putLittle(out, 2 * rowSize, 4);
    putLittle(out, 2835, 4);  // 72 dpi, both ways
    putLittle(out, 2835, 4);
    putLittle(out, 0, 4);  // colours used
    putLittle(out, 0, 4);  // important colours
    // Blue, green, red order: red and green, then blue and white.
    out += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", rowSize);
    out += std::string("\xff\x00\x00\xff\xff\xff\x00\x00", rowSize);
    return out;
}

std::string smallGif() {
    std::string out = "GIF89a";
    putLittle(out, 1, 2);                   // width
    putLittle(out, 1, 2);                   // height
    out += std::string("\x80\x00\x00", 3);  // global table of 2 colours
    out += std::string("\x00\x00\x00\xff\xff\xff", 6);
    // The image descriptor, then LZW data coding clear, index 0, end.
    out += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    out += std::string("\x02\x02\x44\x01\x00", 5);
    out += ';';
    return out;
}

std::string sixteenBitGreyPngClaiming32768By16384() {
    return sixteenBitGreyPngAround(std::string(
        "\x00\x00\x00\x0dIHDR\x00\x00\x80\x00\x00\x00\x40\x00\x10\x00\x00\x00\x00\x7d\x9a\xbf\x6b",
        25));
}

std::string sixteenBitGreyPngClaiming16384By16384() {
    return sixteenBitGreyPngAround(std::string(
        "\x00\x00\x00\x0dIHDR\x00\x00\x40\x00\x00\x00\x40\x00\x10\x00\x00\x00\x00\xdc\x33\x93\x1b",
        25));
}
