//  glad/web_gl.h
//  The browser's versions of the desktop GL calls that WebGL 2 has not, and
//  the desktop's polygon modes, with the values WEBGL_polygon_mode gives them.
#pragma once

#include <GLES3/gl3.h>

#define GL_LINE 0x1B01
#define GL_FILL 0x1B02

#ifdef __cplusplus
extern "C" {
#endif

// Through WEBGL_polygon_mode, or for the line fallback when it is missing.
void webPolygonMode(GLenum face, GLenum mode);
// Triangles drawn as their edges while the line fallback is on.
void webDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
// Desktop GLSL 3.30 sources handed over as GLSL ES 3.00.
void webShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings,
                     const GLint* lengths);

#ifdef __cplusplus
}
#endif
