//  texture.cpp
//  Decodes the two images and uploads them as mipmapped 2D textures.
#include "scene/texture.h"

#include <stb_image.h>

#include <cstdio>

#include <glad/gl.h>

#include "data_files.h"
#include "image/image_file.h"

// loadTextures sets the decoder and unpack state once, then loadTexture takes each row of this
// table from path to filled texture. The pixels live only inside loadTexture: the loader hands
// them over, GL copies them, and they are freed before the name is returned. A GL context must be
// current throughout, since the size limit too is asked of the driver.
const TextureSource textureSources[2] = {
    {firstImagePath, GL_RGB, 3, "Failed to load texture 1"},
    {secondImagePath, GL_RGBA, 4, "Failed to load texture 2"},
};

namespace {

int driverMaxTextureSize() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

}  // namespace

void prepareTextureLoading() {
    // The first row delivered is then the picture's bottom row, which t = 0 addresses.
    stbi_set_flip_vertically_on_load(1);
    // Decoded rows follow each other without padding, while GL by default starts each row on a
    // multiple of 4 bytes: an RGB row 5 pixels wide has 15 bytes, and GL would step 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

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
    unsigned char* pixels =
        loadImageFile(source.path, source.channels, driverMaxTextureSize, width, height);
    if (pixels != nullptr) {
        const auto format = static_cast<GLint>(source.format);
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, source.format, GL_UNSIGNED_BYTE,
                     pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
    } else {
        std::puts(source.failureMessage);
        std::fflush(stdout);
    }
    stbi_image_free(pixels);
    return name;
}

SceneTextures loadTextures() {
    prepareTextureLoading();
    SceneTextures textures{};
    textures.texture1 = loadTexture(textureSources[0]);
    textures.texture2 = loadTexture(textureSources[1]);
    return textures;
}
