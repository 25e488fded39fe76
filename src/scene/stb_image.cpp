//  stb_image.cpp
//  The only place stb_image is compiled, with just the two decoders our
//  images need: the other decoders of this version have known faults that
//  crafted files reach.
#include <cstdlib>

// The JPEG decoder of this version keeps its Huffman tables in memory it
// never clears, and a corrupt file can make it decode with a table it never
// defined: garbage indices then read far outside the tables. Cleared
// allocations turn such a table into one that decodes nothing but zeros.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(pointer, size) std::realloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#include <stb_image.h>
