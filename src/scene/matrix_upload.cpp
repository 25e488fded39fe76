//  matrix_upload.cpp
//  The transpose flag turns row-major storage into the matrix GLSL reads.
#include "scene/matrix_upload.h"

#include <glad/gl.h>

void uploadMatrix(int location, const Mat4& matrix) {
    glUniformMatrix4fv(location, 1, GL_TRUE, matrix.elements);
}
