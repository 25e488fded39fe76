//  stb_image_write.cpp
//  The only place stb_image_write is compiled: the picture and icon
//  generators and the tests' fixture images all write through it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
