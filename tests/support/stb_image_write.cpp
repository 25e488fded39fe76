//  stb_image_write.cpp
//  The only place stb_image_write is compiled; the tests draw their fixture images with it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
