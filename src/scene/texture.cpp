//  texture.cpp
//  Decodes the two images with stb_image and uploads them as mipmapped 2D textures.
#include "scene/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>

#include <glad/gl.h>

#include "scene/jpeg_check.h"

const TextureSource textureSources[2] = {
    {"resources/image_icon1.jpg", GL_RGB, 3, "Failed to load texture 1"},
    {"resources/image_icon2_w_transparency.png", GL_RGBA, 4, "Failed to load texture 2"},
};

namespace {

// Some decoders of this stb_image version size their buffers in int
// arithmetic that overflows on large headers (a 16-bit grey PNG claiming
// 32768 x 16384 crashes it), and glTexImage2D rejects a side beyond the
// driver's limit without a word; so the header alone decides first, and such
// an image is treated as one that cannot be loaded. Sixteen bits per channel
// and the larger of the file's and the requested channel counts bound every
// buffer the decoder makes. A JPEG's Huffman tables are looked at before
// even the header is read, because reading it builds them.
bool headerIsAcceptable(const TextureSource& source) {
    if (!jpegHuffmanTablesFit(source.path)) {
        return false;
    }
    int width = 0;
    int height = 0;
    int fileChannels = 0;
    if (stbi_info(source.path, &width, &height, &fileChannels) == 0) {
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
        return false;
    }
    const std::int64_t channels = std::max(fileChannels, source.channels);
    const std::int64_t decodedBytes = std::int64_t{width} * height * channels * 2;
    return decodedBytes <= INT_MAX;
}

}  // namespace

unsigned loadTexture(const TextureSource& source) {
    unsigned name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    int width = 0;
    int height = 0;
    int fileChannels = 0;
    unsigned char* pixels = nullptr;
    if (headerIsAcceptable(source)) {
        pixels = stbi_load(source.path, &width, &height, &fileChannels, source.channels);
    }
    if (pixels != nullptr) {
        const auto format = static_cast<GLint>(source.format);
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, source.format, GL_UNSIGNED_BYTE,
                     pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        std::cout << source.failureMessage << std::endl;
    }
    stbi_image_free(pixels);
    return name;
}

SceneTextures loadTextures() {
    // The first row delivered is then the picture's bottom row, which t = 0 addresses.
    stbi_set_flip_vertically_on_load(1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    SceneTextures textures{};
    textures.texture1 = loadTexture(textureSources[0]);
    textures.texture2 = loadTexture(textureSources[1]);
    return textures;
}
