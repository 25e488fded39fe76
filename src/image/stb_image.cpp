//  stb_image.cpp
//  The only place stb_image is compiled, with just the two decoders our
//  images need: the other decoders of this version have known faults that
//  crafted files reach.
#include "image/decode_memory.h"

#define STBI_MALLOC(size) decodeAllocate(size)
#define STBI_REALLOC(pointer, size) decodeReallocate(pointer, size)
#define STBI_FREE(pointer) decodeRelease(pointer)

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#include <stb_image.h>
