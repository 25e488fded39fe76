//  image_file.cpp
//  One image file read once and decoded from that one copy in memory.
#include "image/image_file.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "files/data_file.h"
#include "image/decode_memory.h"
#include "image/jpeg_check.h"

namespace {

// Reading a header needs the decoder's own state, nothing of the pixels.
constexpr std::size_t headerMemory = std::size_t{1} << 20;
// The decoder keeps the compressed data, one or two working copies of the
// pixels at the file's depth and the converted result; JPEG blocks round
// each side up to 32 pixels. Far beyond that is a decompression bomb.
constexpr std::int64_t blockSlack = 32;
constexpr std::int64_t workingCopies = 6;
constexpr std::int64_t maxChannels = 4;

std::size_t decodeMemory(const ImageHeader& header, std::size_t fileBytes) {
    const std::int64_t pixels = (header.width + blockSlack) * (header.height + blockSlack);
    return fileBytes + headerMemory +
           static_cast<std::size_t>(workingCopies * pixels * maxChannels * header.bytesPerChannel);
}

// A JPEG's Huffman tables are looked at before even the header is read,
// because reading it builds them.
bool readHeader(const std::vector<char>& bytes, ImageHeader& header) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    if (!jpegHuffmanTablesFit(data, bytes.size())) {
        return false;
    }
    limitDecodeMemory(headerMemory);
    const bool known =
        stbi_info_from_memory(data, size, &header.width, &header.height, &header.channels) != 0;
    header.bytesPerChannel = stbi_is_16_bit_from_memory(data, size) != 0 ? 2 : 1;
    limitDecodeMemory(SIZE_MAX);
    return known;
}

}  // namespace

// Some decoders of this stb_image version size their buffers in int
// arithmetic that overflows on large headers (a 16-bit grey PNG claiming
// 32768 x 16384 crashes it), and glTexImage2D rejects a side beyond the
// driver's limit without a word; so the header alone decides first.
bool headerFitsDecoder(const ImageHeader& header, int channels, int maxSide) {
    if (header.width > maxSide || header.height > maxSide) {
        return false;
    }
    const std::int64_t widest = std::max(header.channels, channels);
    const std::int64_t decodedBytes =
        std::int64_t{header.width} * header.height * widest * header.bytesPerChannel;
    return decodedBytes <= INT_MAX;
}

unsigned char* loadImageFile(const char* path, int channels, int (*maxSide)(), int& width,
                             int& height) {
    std::vector<char> bytes;
    if (readDataFile(path, maxImageFileBytes, bytes) != DataFileRead::done) {
        return nullptr;
    }
    ImageHeader header{};
    if (!readHeader(bytes, header) || !headerFitsDecoder(header, channels, maxSide())) {
        return nullptr;
    }
    limitDecodeMemory(decodeMemory(header, bytes.size()));
    int fileChannels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &width, &height,
                                                  &fileChannels, channels);
    limitDecodeMemory(SIZE_MAX);
    return pixels;
}
