//  image_files_test.cpp
//  The repository's two pictures as the decoder sees them: the formats,
//  channels and size the texture loader expects, the decoded pixels, and
//  real transparency in the second one.
#include <cstdint>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "data_files.h"

namespace {

const std::string sources = std::string(PELVARIN_SOURCE_DIR) + "/";

std::string leadingBytes(const std::string& path, std::size_t count) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    return bytes.substr(0, static_cast<std::size_t>(file.gcount()));
}

TEST(ImageFiles, AreTheFormatsChannelsAndSizeTheTexturesAreMadeFrom) {
    const struct {
        const char* name;
        std::string signature;
        int channels;
    } cases[] = {{firstImagePath, "\xFF\xD8\xFF", 3},
                 {secondImagePath, "\x89PNG\r\n\x1A\n", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = sources + c.name;
        EXPECT_EQ(leadingBytes(path, c.signature.size()), c.signature);
        int width = 0, height = 0, channels = 0;
        if (stbi_info(path.c_str(), &width, &height, &channels) != 1) {
            ADD_FAILURE() << "the decoder cannot read it: " << stbi_failure_reason();
            continue;
        }
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(width, 256);
        EXPECT_EQ(height, 256);
    }
}

std::uint64_t fnv1a(const unsigned char* bytes, std::size_t count) {
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211u;
    }
    return hash;
}

// The files may be encoded anew, for size or decoding speed, but the
// pictures the textures are made from stay these, to the byte.
TEST(ImageFiles, DecodeToFixedPixels) {
    const struct {
        const char* name;
        int channels;
        std::uint64_t checksum;  // FNV-1a of the decoded rows, bottom row first
    } cases[] = {{firstImagePath, 3, 0x68f78f4a89eb493a},
                 {secondImagePath, 4, 0xf9a0524cff3b9093}};
    stbi_set_flip_vertically_on_load(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels =
            stbi_load((sources + c.name).c_str(), &width, &height, &channels, c.channels);
        if (pixels == nullptr) {
            ADD_FAILURE() << stbi_failure_reason();
            continue;
        }
        const std::size_t bytes = static_cast<std::size_t>(width) * height * c.channels;
        EXPECT_EQ(fnv1a(pixels, bytes), c.checksum);
        stbi_image_free(pixels);
    }
    stbi_set_flip_vertically_on_load(0);
}

TEST(ImageFiles, EmblemHasFullyTransparentAndFullyOpaquePixels) {
    const std::string path = sources + secondImagePath;
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    int transparent = 0, opaque = 0;
    for (int i = 0; i < width * height; ++i) {
        transparent += pixels[4 * i + 3] == 0;
        opaque += pixels[4 * i + 3] == 255;
    }
    stbi_image_free(pixels);
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
}

}  // namespace
