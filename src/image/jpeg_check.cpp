//  jpeg_check.cpp
//  Walks a JPEG's marker segments the way the decoder reads them, to find
//  every Huffman table it would build, in the header and between scans.
#include "image/jpeg_check.h"

namespace {

constexpr int markerPrefix = 0xFF;
constexpr int startOfImage = 0xD8;
constexpr int endOfImage = 0xD9;
constexpr int defineHuffmanTables = 0xC4;
constexpr int maxHuffmanCodes = 256;
constexpr int endOfBytes = -1;

struct Reader {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t position;

    int get() {
        return position < size ? bytes[position++] : endOfBytes;
    }
    // Past the end the decoder reads zeros, so the check does the same.
    int next() {
        const int byte = get();
        return byte == endOfBytes ? 0 : byte;
    }
    void skip(std::size_t count) {
        position += count < size - position ? count : size - position;
    }
    // The decoder takes any run of 0xFF fill bytes before a marker.
    int markerAfterPrefix() {
        int marker = get();
        while (marker == markerPrefix) {
            marker = get();
        }
        return marker;
    }
};

// Markers that carry no length: byte stuffing, TEM, restart markers, SOI.
bool standsAlone(int marker) {
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

bool huffmanTablesFit(Reader& reader, int remaining) {
    while (remaining > 0) {
        reader.next();  // table class and slot
        int codes = 0;
        for (int length = 0; length < 16; ++length) {
            codes += reader.next();
        }
        if (codes > maxHuffmanCodes) {
            return false;
        }
        reader.skip(static_cast<std::size_t>(codes));
        remaining -= 17 + codes;
    }
    return true;
}

}  // namespace

bool jpegHuffmanTablesFit(const unsigned char* bytes, std::size_t size) {
    Reader reader{bytes, size, 0};
    if (reader.get() != markerPrefix || reader.markerAfterPrefix() != startOfImage) {
        return true;
    }
    // Outside marker segments (in entropy-coded data) only a 0xFF can start a
    // marker; the decoder reads nothing after the end of the image.
    for (int byte = reader.get(); byte != endOfBytes; byte = reader.get()) {
        if (byte != markerPrefix) {
            continue;
        }
        const int marker = reader.markerAfterPrefix();
        if (marker == endOfImage) {
            return true;
        }
        if (marker == endOfBytes || standsAlone(marker)) {
            continue;
        }
        const int high = reader.next();
        const int length = (high << 8) | reader.next();
        if (length < 2) {
            return true;  // the decoder gives up on this file
        }
        if (marker == defineHuffmanTables) {
            if (!huffmanTablesFit(reader, length - 2)) {
                return false;
            }
        } else {
            reader.skip(static_cast<std::size_t>(length - 2));
        }
    }
    return true;
}
