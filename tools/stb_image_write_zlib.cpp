//  stb_image_write_zlib.cpp
//  stb_image_write for the program's two pictures, deflating through zlib:
//  with unfiltered rows, which the decoder undoes fastest, stb's own deflate
//  leaves the emblem 49.6 KB where zlib's level 9 leaves 36.5 KB. The icon
//  and the tests' fixtures use stb_image_write.cpp, which needs no zlib.
#include <cstdlib>

#include <zlib.h>

namespace {
unsigned char* deflateWithZlib(unsigned char* data, int length, int* outLength, int level) {
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    if (out == nullptr ||
        compress2(out, &size, data, static_cast<uLong>(length), level) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}
}  // namespace

#define STBIW_ZLIB_COMPRESS deflateWithZlib
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
