//  stb_image_write.cpp
//  stb_image_write for the icon generator and the tests' fixture images; the
//  program's pictures are written by stb_image_write_zlib.cpp's copy.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
