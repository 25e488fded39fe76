//  texture_test.cpp
//  loadTextures on real image files in a scratch directory, read back from the driver.
#include <stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include <glad/gl.h>

#include "scene/texture.h"
#include "data_files.h"
#include "support/fixture_images.h"
#include "support/gl_context.h"
#include "support/non_regular_files.h"
#include "support/scratch.h"

namespace {

// Writes real image files into a scratch directory, runs loadTextures on them and checks both the
// printed messages and the textures the driver then holds. The fixture keeps the loaded textures
// and, before each load, puts back the decoder and GL settings that loading has to choose for
// itself. A case therefore writes its files, calls load and reads the result while the textures
// still exist; table-driven tests then call nextCase, which frees them and resets the state.
const std::string firstPath = firstImagePath;
const std::string secondPath = secondImagePath;
const std::string firstMessage = "Failed to load texture 1\n";
const std::string secondMessage = "Failed to load texture 2\n";

// Every channel of every texel differs from its neighbours', so a skewed or
// misread row cannot match by chance.
Picture pattern(int width, int height, int channels) {
    Picture picture{width, height, channels, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // The cast keeps the low eight bits: x = 40, y = 0, c = 0 gives 280, stored as 24.
                picture.pixels.push_back(static_cast<unsigned char>(x * 7 + y * 31 + c * 85));
            }
        }
    }
    return picture;
}

// What the texture must hold: the decoder's conversion to `channels`, bottom row first.
std::vector<unsigned char> expectedTexels(const Picture& picture, int channels) {
    std::vector<unsigned char> texels;
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* in = &picture.pixels[(y * picture.width + x) * picture.channels];
            const bool grey = picture.channels < 3;
            const bool hasAlpha = picture.channels == 2 || picture.channels == 4;
            for (int c = 0; c < 3; ++c) {
                texels.push_back(grey ? in[0] : in[c]);
            }
            // Alpha is the last channel of a two or four channel pixel; without one the texel is
            // opaque. When three channels are wanted, alpha is dropped, not blended into the
            // colour.
            if (channels == 4) {
                texels.push_back(hasAlpha ? in[picture.channels - 1] : 255);
            }
        }
    }
    return texels;
}

int levelParameter(unsigned texture, int level, GLenum parameter) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // Starts at -1 so that a failed query, which writes nothing, is not taken for 0, the size of a
    // level without an image.
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

std::vector<unsigned char> readTexels(unsigned texture, GLenum format, int channels) {
    const int width = levelParameter(texture, 0, GL_TEXTURE_WIDTH);
    const int height = levelParameter(texture, 0, GL_TEXTURE_HEIGHT);
    // Sized without row padding, which holds only because undoWhatLoadingSets sets the pack
    // alignment to 1: at 4, each 999-byte row of a 333-texel RGB image would take 1000 bytes and
    // the driver would write past the end.
    std::vector<unsigned char> texels(static_cast<std::size_t>(width * height * channels));
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

void expectInternalFormat(unsigned texture, const std::vector<GLint>& accepted) {
    const GLint actual = levelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT);
    EXPECT_NE(std::find(accepted.begin(), accepted.end(), actual), accepted.end())
        << "texture " << texture << " has internal format 0x" << std::hex << actual;
}

void expectParameters(unsigned texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    // GL_REPEAT and a linear magnification filter are also what a new texture starts with; the
    // minification filter starts as GL_NEAREST_MIPMAP_LINEAR, so finding GL_LINEAR there shows
    // that loading set it.
    const std::pair<GLenum, GLint> expected[] = {{GL_TEXTURE_WRAP_S, GL_REPEAT},
                                                 {GL_TEXTURE_WRAP_T, GL_REPEAT},
                                                 {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                                 {GL_TEXTURE_MAG_FILTER, GL_LINEAR}};
    for (const auto& [parameter, value] : expected) {
        GLint actual = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &actual);
        EXPECT_EQ(actual, value) << "texture " << texture << ", parameter 0x" << std::hex
                                 << parameter;
    }
}

// The first path gets a PNG here and a JPEG in other tests, so loading has to go by the content
// and not by the file name.
void writeBoth(const ScratchDirectory& scratch, const Picture& first, const Picture& second) {
    scratch.writeFile(firstPath, encodePng(first));
    scratch.writeFile(secondPath, encodePng(second));
}

// Which of the two images a case gives.
enum class Image { first, second };

// What loading an image that cannot be loaded whole may do: report it, or,
// for a file cut short, load what the decoder recovers from it silently.
enum class Outcome { reported, reportedOrPartlyLoaded };

class LoadTextures : public testing::Test {
protected:
    void SetUp() override {
        undoWhatLoadingSets();
    }
    void TearDown() override {
        release();
    }

    // The context is shared by all tests: undo whatever loadTextures itself
    // must set, so that each load has to set it again.
    static void undoWhatLoadingSets() {
        // The decoder's flip flag is global and outlives a load; left on by an earlier test, it
        // would hide a load that does not set it.
        stbi_set_flip_vertically_on_load(0);
        // At 4, GL's default, rows of 999 bytes are read 1000 apart, so an upload that leaves the
        // setting alone comes out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // Errors left from earlier work are discarded so that release reports only those of the
        // coming case.
        drainGlErrors();
    }
    // Clearing the names makes a second call harmless: glDeleteTextures ignores 0, so TearDown can
    // follow the nextCase that ended a table.
    void release() {
        glDeleteTextures(1, &textures.texture1);
        glDeleteTextures(1, &textures.texture2);
        textures = {};
        EXPECT_EQ(drainGlErrors(), static_cast<unsigned>(GL_NO_ERROR));
    }
    // Cases of a table each load afresh, in a directory of their own.
    void nextCase() {
        // This must come first: release checks for GL errors, which undoWhatLoadingSets would
        // otherwise discard unseen.
        release();
        undoWhatLoadingSets();
    }

    // Returns what loading printed and keeps the textures in the member. The files must be in
    // place first, and earlier textures released, since the assignment overwrites their names.
    std::string load() {
        return captureStdout([this] { textures = loadTextures(); });
    }

    SceneTextures textures{};
};

}  // namespace

TEST_F(LoadTextures, BothImagesPresentUploadSilentlyWithParametersAndMipmaps) {
    const ScratchDirectory scratch;
    scratch.writeFile(firstPath, encodeJpeg(pattern(64, 32, 3)));
    scratch.writeFile(secondPath, encodePng(pattern(50, 20, 4)));

    EXPECT_EQ(load(), "");

    // Asked before levelParameter and expectParameters run, because those bind the texture they
    // query and would hide what loading left bound.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<unsigned>(bound), textures.texture2) << "unit 0 after loading";
    EXPECT_NE(textures.texture1, textures.texture2);

    const struct {
        const char* name;
        unsigned texture;
        int width;
        int height;
        std::vector<GLint> internalFormats;
    } expected[] = {{"texture1", textures.texture1, 64, 32, {GL_RGB, GL_RGB8}},
                    {"texture2", textures.texture2, 50, 20, {GL_RGBA, GL_RGBA8}}};
    for (const auto& texture : expected) {
        SCOPED_TRACE(texture.name);
        EXPECT_EQ(levelParameter(texture.texture, 0, GL_TEXTURE_WIDTH), texture.width);
        EXPECT_EQ(levelParameter(texture.texture, 0, GL_TEXTURE_HEIGHT), texture.height);
        expectInternalFormat(texture.texture, texture.internalFormats);
        // Level 1 of a width of 64 is 32 and of 50 is 25; a level that was never generated has
        // width 0.
        EXPECT_GT(levelParameter(texture.texture, 1, GL_TEXTURE_WIDTH), 0) << "no mipmaps";
        expectParameters(texture.texture);
    }
}

TEST_F(LoadTextures, TheBottomOfThePictureIsTheFirstTexelRow) {
    // Red fills the two upper rows and blue the two lower ones, so a missing flip would swap the
    // first and last texels.
    Picture redOverBlue{4, 4, 3, {}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool top = y < 2;
            redOverBlue.pixels.insert(redOverBlue.pixels.end(),
                                      {static_cast<unsigned char>(top ? 255 : 0), 0,
                                       static_cast<unsigned char>(top ? 0 : 255)});
        }
    }
    const ScratchDirectory scratch;
    writeBoth(scratch, redOverBlue, pattern(2, 2, 4));

    ASSERT_EQ(load(), "");

    const std::vector<unsigned char> texels = readTexels(textures.texture1, GL_RGB, 3);
    // 4 x 4 texels of 3 bytes; stopping on another size keeps the iterator arithmetic below in
    // range.
    ASSERT_EQ(texels.size(), 48u);
    EXPECT_EQ(std::vector<unsigned char>(texels.begin(), texels.begin() + 3),
              (std::vector<unsigned char>{0, 0, 255}))
        << "first row";
    EXPECT_EQ(std::vector<unsigned char>(texels.end() - 3, texels.end()),
              (std::vector<unsigned char>{255, 0, 0}))
        << "last row";
}

// The slot decides the upload format, RGB for the first image and RGBA for the second, whatever
// channels the file has. A width of 333 gives RGB rows of 999 bytes, which exposes a wrong unpack
// alignment.
TEST_F(LoadTextures, EveryTexelHoldsThePixelConvertedToTheUploadFormat) {
    const struct {
        const char* label;
        Image image;
        Picture picture;
    } cases[] = {
        {"odd-width colour first image", Image::first, pattern(333, 5, 3)},
        {"grey first image", Image::first, pattern(333, 5, 1)},
        {"first image with alpha", Image::first, pattern(31, 5, 4)},
        {"second image without alpha", Image::second, pattern(333, 5, 3)},
        {"grey second image with alpha", Image::second, pattern(17, 3, 2)},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const bool first = testCase.image == Image::first;
        const ScratchDirectory scratch;
        const Picture other = pattern(3, 3, first ? 4 : 3);
        writeBoth(scratch, first ? testCase.picture : other, first ? other : testCase.picture);
        EXPECT_EQ(load(), "");

        const unsigned texture = first ? textures.texture1 : textures.texture2;
        const int channels = first ? 3 : 4;
        expectInternalFormat(texture, first ? std::vector<GLint>{GL_RGB, GL_RGB8}
                                            : std::vector<GLint>{GL_RGBA, GL_RGBA8});
        EXPECT_EQ(readTexels(texture, first ? GL_RGB : GL_RGBA, channels),
                  expectedTexels(testCase.picture, channels));
        nextCase();
    }
}

TEST_F(LoadTextures, AnImageThatCannotBeLoadedIsReportedAndLeftWithoutAnImage) {
    GLint maxSize = 0;
    // The limit differs between drivers, so the oversized cases are built from it, one texel too
    // large in a single direction.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const std::string png = encodePng(pattern(40, 40, 4));
    const std::string jpeg = encodeJpeg(pattern(40, 40, 3));
    const auto makeDirectory = [](const std::string& path) {
        std::filesystem::create_directories(path + "/inside");
    };
    struct Case {
        std::string label;
        Image image;
        std::optional<std::string> bytes;  // none: the file is missing
        Outcome outcome;
        // Used only when bytes has no value; with neither given nothing is written and the image
        // is simply absent.
        void (*make)(const std::string& path) = nullptr;  // made in the image's place
    };
    std::vector<Case> cases = {
        {"first missing", Image::first, std::nullopt, Outcome::reported},
        {"directory as the second", Image::second, std::nullopt, Outcome::reported, makeDirectory},
        {"second missing", Image::second, std::nullopt, Outcome::reported},
        {"empty first", Image::first, "", Outcome::reported},
        {"wider than the driver allows", Image::first, encodePng(pattern(maxSize + 1, 1, 3)),
         Outcome::reported},
        {"taller than the driver allows", Image::second, encodePng(pattern(1, maxSize + 1, 4)),
         Outcome::reported},
        {"16-bit header claiming 32768 x 16384", Image::second,
         sixteenBitGreyPngClaiming32768By16384(), Outcome::reported},
        {"16-bit header whose decoding at 4 channels exceeds an int", Image::second,
         sixteenBitGreyPngClaiming16384By16384(), Outcome::reported},
        {"GIF as the first", Image::first, smallGif(), Outcome::reported},
        {"BMP as the second", Image::second, smallBmp(), Outcome::reported},
        {"GIF as the second", Image::second, smallGif(), Outcome::reported},
        {"BMP as the first", Image::first, smallBmp(), Outcome::reported},
        // Found by fuzzing: a Huffman table of more than 256 codes, which the
        // decoder writes past its arrays while merely reading the header.
        {"JPEG with an overfull Huffman table as the first", Image::first,
         std::string("\xff\xd8\xff\xc4\x00\xff\x00\xff\x31", 9), Outcome::reported},
        {"JPEG with an overfull Huffman table as the second", Image::second,
         std::string("\xff\xd8\xff\xc4\x00\xff\x00\xff\x31", 9), Outcome::reported},
        {"first half of a PNG", Image::second, png.substr(0, png.size() / 2),
         Outcome::reportedOrPartlyLoaded},
        {"first half of a JPEG", Image::first, jpeg.substr(0, jpeg.size() / 2),
         Outcome::reportedOrPartlyLoaded},
    };
    for (const NonRegularFile& file : nonRegularFiles()) {
        cases.push_back({file.label + std::string(" as the first"), Image::first, std::nullopt,
                         Outcome::reported, file.make});
        cases.push_back({file.label + std::string(" as the second"), Image::second, std::nullopt,
                         Outcome::reported, file.make});
    }
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        const bool first = testCase.image == Image::first;
        const ScratchDirectory scratch;
        const std::string& badPath = first ? firstPath : secondPath;
        const std::string& goodPath = first ? secondPath : firstPath;
        // The other image stays loadable: one failure must neither stop its upload nor add a
        // second message to the output.
        scratch.writeFile(goodPath, encodePng(pattern(6, 4, 3)));
        if (testCase.bytes) {
            scratch.writeFile(badPath, *testCase.bytes);
        } else if (testCase.make) {
            testCase.make(badPath);
        }

        const std::string printed = load();

        const unsigned bad = first ? textures.texture1 : textures.texture2;
        const unsigned good = first ? textures.texture2 : textures.texture1;
        const int badWidth = levelParameter(bad, 0, GL_TEXTURE_WIDTH);
        // A file cut short may go either way. Silence has to come with the full width of 40, even
        // if the decoder recovered only some of the rows; a message has to come with no image at
        // all.
        if (testCase.outcome == Outcome::reportedOrPartlyLoaded && printed.empty()) {
            EXPECT_EQ(badWidth, 40) << "loaded silently, so it must hold the recovered image";
        } else {
            EXPECT_EQ(printed, first ? firstMessage : secondMessage);
            EXPECT_EQ(badWidth, 0);
        }
        // A failed image still leaves a named texture with its parameters set, only without a
        // level 0.
        EXPECT_NE(bad, 0u);
        expectParameters(bad);
        EXPECT_EQ(levelParameter(good, 0, GL_TEXTURE_WIDTH), 6) << "the other image";
        nextCase();
    }
}

// Phones append videos or maker data after the end-of-image marker; these
// trailing bytes would read as a Huffman table of 4,080 codes.
TEST_F(LoadTextures, AJpegWithBytesAfterItsEndLoadsAsWithoutThem) {
    const std::string jpeg = encodeJpeg(pattern(40, 24, 3));
    // The explicit length of 5 keeps the final zero byte, at which a plain literal would end. The
    // 16 bytes of 255 that follow add up to the 4,080 codes.
    const std::string trailer =
        std::string("\xff\xc4\x01\x20\x00", 5) + std::string(16, '\xff') + std::string(64, '\0');
    std::vector<unsigned char> texels[2];
    for (int withTrailer = 0; withTrailer < 2; ++withTrailer) {
        SCOPED_TRACE(withTrailer != 0 ? "with trailer" : "without");
        const ScratchDirectory scratch;
        scratch.writeFile(firstPath, withTrailer != 0 ? jpeg + trailer : jpeg);
        scratch.writeFile(secondPath, encodePng(pattern(2, 2, 4)));
        ASSERT_EQ(load(), "");
        // Copied out before nextCase deletes the texture.
        texels[withTrailer] = readTexels(textures.texture1, GL_RGB, 3);
        nextCase();
    }
    // 40 x 24 texels of 3 bytes are 2,880; without this check two empty reads would compare equal.
    EXPECT_EQ(texels[0].size(), 40u * 24u * 3u);
    EXPECT_EQ(texels[1], texels[0]);
}
