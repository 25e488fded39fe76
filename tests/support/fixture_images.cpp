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

void putBig32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

// The CRC-32 of PNG chunks (ISO 3309), bit by bit: fast enough for a few bytes.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
        }
    }
    return crc ^ 0xffffffffu;
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    const std::string typed = type + data;
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    out += typed;
    putBig32(out, crc32(typed));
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

std::string sixteenBitGreyPngClaiming(unsigned width, unsigned height) {
    std::string header;
    putBig32(header, width);
    putBig32(header, height);
    // 16 bits, grey, deflate, no filter, no interlace.
    header += std::string("\x10\x00\x00\x00\x00", 5);
    // A zlib stream with one stored block of one zero byte, and its Adler-32.
    const std::string data("\x78\x01\x01\x01\x00\xfe\xff\x00\x00\x01\x00\x01", 12);

    std::string out("\x89PNG\r\n\x1a\n", 8);
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", data);
    putChunk(out, "IEND", "");
    return out;
}
