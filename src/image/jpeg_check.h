//  jpeg_check.h
//  A look at a JPEG's Huffman tables before the decoder builds them.
#pragma once

#include <cstddef>

// False only for bytes that the decoder would take for a JPEG and that
// define, before the end-of-image marker, a Huffman table of more than 256
// codes. The decoder of this stb_image version writes such a table past the
// end of its arrays, so the file must never reach it. Anything else, JPEG or
// not, passes: the decoder judges it.
bool jpegHuffmanTablesFit(const unsigned char* bytes, std::size_t size);
