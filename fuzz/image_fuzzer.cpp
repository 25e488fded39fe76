//  image_fuzzer.cpp
//  libFuzzer entry without GL: arbitrary bytes as an image file, read and
//  decoded by the program's own path for both textures' channel counts.
#include <fcntl.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "image/image_file.h"

namespace {

// llvmpipe's GL_MAX_TEXTURE_SIZE, so the same headers pass as in the program.
int llvmpipeMaxTextureSize() {
    return 16384;
}

char path[4096];

// Plain POSIX calls, which MemorySanitizer understands without an
// instrumented C++ library.
void writeFile(const std::uint8_t* data, std::size_t size) {
    const int file = open(path, O_WRONLY | O_TRUNC | O_CLOEXEC);
    std::size_t written = 0;
    while (file >= 0 && written < size) {
        const ssize_t got = write(file, data + written, size - written);
        if (got <= 0) {
            break;
        }
        written += static_cast<std::size_t>(got);
    }
    if (file < 0 || written != size || close(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path);
        std::abort();
    }
}

// Reading every pixel makes MemorySanitizer judge the whole picture.
unsigned checksum(const unsigned char* pixels, int width, int height, int channels) {
    unsigned sum = 0;
    const std::size_t count = std::size_t(width) * std::size_t(height) * std::size_t(channels);
    for (std::size_t i = 0; i < count; ++i) {
        sum = sum * 31 + pixels[i];
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* directory = std::getenv("TMPDIR");
    std::snprintf(path, sizeof path, "%s/pelvarin-image-fuzz-XXXXXX",
                  directory != nullptr ? directory : "/tmp");
    const int file = mkstemp(path);
    if (file < 0 || close(file) != 0) {
        std::fprintf(stderr, "cannot make %s\n", path);
        std::exit(1);
    }
    std::atexit([] { unlink(path); });
    // As loadTextures sets it.
    stbi_set_flip_vertically_on_load(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeFile(data, size);
    for (const int channels : {3, 4}) {
        int width = 0;
        int height = 0;
        unsigned char* pixels =
            loadImageFile(path, channels, llvmpipeMaxTextureSize, width, height);
        if (pixels != nullptr) {
            // Kept observable, so the sum is not optimised away.
            volatile unsigned sum = checksum(pixels, width, height, channels);
            (void)sum;
        }
        stbi_image_free(pixels);
    }
    return 0;
}
