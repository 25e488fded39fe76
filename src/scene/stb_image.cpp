//  stb_image.cpp
//  The only place stb_image is compiled, with just the two decoders our
//  images need: the other decoders of this version have known faults that
//  crafted files reach.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#include <stb_image.h>
