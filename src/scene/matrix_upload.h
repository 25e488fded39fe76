//  matrix_upload.h
//  Handing a row-major Mat4 to a mat4 uniform.
#pragma once

#include "math/transform.h"

// The only place a matrix reaches OpenGL: the transpose flag turns our
// row-major storage into the matrix the shader expects.
void uploadMatrix(int location, const Mat4& matrix);
