//  jpeg_check.cpp
//  Walks a JPEG's marker segments the way the decoder reads them, to find
//  every Huffman table it would build, in the header and between scans.
#include "scene/jpeg_check.h"

#include <fstream>

namespace {

constexpr int markerPrefix = 0xFF;
constexpr int startOfImage = 0xD8;
constexpr int defineHuffmanTables = 0xC4;
constexpr int maxHuffmanCodes = 256;

// Past the end the decoder reads zeros, so the check does the same.
int nextByte(std::istream& file) {
    const int byte = file.get();
    return byte == std::char_traits<char>::eof() ? 0 : byte;
}

// Markers that carry no length: byte stuffing, restart markers, TEM, SOI, EOI.
bool standsAlone(int marker) {
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
}

bool huffmanTablesFit(std::istream& file, int remaining) {
    while (remaining > 0) {
        nextByte(file);  // table class and slot
        int codes = 0;
        for (int length = 0; length < 16; ++length) {
            codes += nextByte(file);
        }
        if (codes > maxHuffmanCodes) {
            return false;
        }
        file.ignore(codes);
        remaining -= 17 + codes;
    }
    return true;
}

}  // namespace

bool jpegHuffmanTablesFit(const char* path) {
    std::ifstream file(path, std::ios::binary);
    // The decoder takes any run of 0xFF fill bytes before a marker.
    if (file.get() != markerPrefix) {
        return true;
    }
    int marker = file.get();
    while (marker == markerPrefix) {
        marker = file.get();
    }
    if (marker != startOfImage) {
        return true;
    }
    // Outside marker segments (in entropy-coded data) only a 0xFF can start a marker.
    for (int byte = file.get(); byte != std::char_traits<char>::eof(); byte = file.get()) {
        if (byte != markerPrefix) {
            continue;
        }
        marker = file.get();
        while (marker == markerPrefix) {
            marker = file.get();
        }
        if (marker == std::char_traits<char>::eof() || standsAlone(marker)) {
            continue;
        }
        const int high = nextByte(file);
        const int length = (high << 8) | nextByte(file);
        if (length < 2) {
            return true;  // the decoder gives up on this file
        }
        if (marker == defineHuffmanTables) {
            if (!huffmanTablesFit(file, length - 2)) {
                return false;
            }
        } else {
            file.ignore(length - 2);
        }
    }
    return true;
}
