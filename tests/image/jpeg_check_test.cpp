//  jpeg_check_test.cpp
//  The Huffman-table check on hand-made byte strings: it must find every
//  table the decoder would build, wherever it stands before the end of the
//  image, and let sound files, and files that are no JPEG, through.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data_files.h"
#include "image/jpeg_check.h"

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) {
        out.push_back(static_cast<char>(value));
    }
    return out;
}

// A DHT segment with one table whose sixteen counts are given.
std::string huffmanSegment(std::initializer_list<int> counts) {
    int codes = 0;
    for (const int count : counts) {
        codes += count;
    }
    const int length = 2 + 17 + codes;
    std::string segment = bytes({0xFF, 0xC4, length >> 8, length & 0xFF, 0x00});
    for (const int count : counts) {
        segment.push_back(static_cast<char>(count));
    }
    return segment + std::string(static_cast<size_t>(codes), '\x01');
}

const std::string startOfImage = bytes({0xFF, 0xD8});
const std::string fullTable = huffmanSegment({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 255});
const std::string overfullTable =
    huffmanSegment({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 255});
// A comment segment whose text holds what looks like a DHT marker.
const std::string comment = bytes({0xFF, 0xFE, 0x00, 0x06, 0xFF, 0xC4, 0x7F, 0xFF});
// A scan header, then entropy-coded data with a stuffed 0xFF and a restart marker.
const std::string scan = bytes({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12,
                                0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56});

const std::string endOfImage = bytes({0xFF, 0xD9});

bool fit(const std::string& content) {
    return jpegHuffmanTablesFit(reinterpret_cast<const unsigned char*>(content.data()),
                                content.size());
}

}  // namespace

TEST(JpegHuffmanTables, FindsEveryTableTheDecoderWouldBuild) {
    const struct {
        const char* label;
        std::string content;
        bool fits;
    } cases[] = {
        // label, bytes, whether every table fits
        {"256 codes", startOfImage + fullTable, true},
        {"257 codes", startOfImage + overfullTable, false},
        {"counts running past the end of the file, which read as zeros",
         bytes({0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0xFF, 0x00, 0xFF, 0x31}), false},
        {"fill bytes before the markers",
         bytes({0xFF, 0xFF}) + startOfImage.substr(1) + bytes({0xFF}) + overfullTable, false},
        {"second table of one segment overfull",
         [] {
             std::string two = fullTable + overfullTable.substr(4);
             const int length = static_cast<int>(two.size()) - 2;
             two[2] = static_cast<char>(length >> 8);
             two[3] = static_cast<char>(length & 0xFF);
             return startOfImage + two;
         }(),
         false},
        {"overfull table after a scan, as between progressive scans",
         startOfImage + fullTable + scan + overfullTable, false},
        {"sound tables around a scan", startOfImage + fullTable + scan + fullTable, true},
        {"a marker inside a comment is no marker", startOfImage + comment + fullTable, true},
        {"overfull table after the end of the image, where the decoder never reads",
         startOfImage + fullTable + scan + endOfImage + overfullTable, true},
        {"end of image after fill bytes",
         startOfImage + scan + bytes({0xFF, 0xFF, 0xD9}) + overfullTable, true},
        {"overfull table before the end of the image",
         startOfImage + scan + overfullTable + endOfImage, false},
        {"no JPEG at all", bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + overfullTable,
         true},
        {"empty file", "", true},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(fit(testCase.content), testCase.fits) << testCase.label;
    }
}

TEST(JpegHuffmanTables, TheProgramsOwnPicturePasses) {
    std::ifstream picture(std::string(PELVARIN_SOURCE_DIR) + "/" + firstImagePath,
                          std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(picture), {}};
    ASSERT_GT(content.size(), 1000u);
    EXPECT_TRUE(fit(content));
}
