//  jpeg_check.h
//  A look at a JPEG's Huffman tables before the decoder builds them.
#pragma once

// False only for a file that the decoder would take for a JPEG and that
// defines a Huffman table of more than 256 codes. The decoder of this
// stb_image version writes such a table past the end of its arrays, so the
// file must never reach it. Any other file, JPEG or not, passes: the decoder
// judges it.
bool jpegHuffmanTablesFit(const char* path);
