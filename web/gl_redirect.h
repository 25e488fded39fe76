//  gl_redirect.h, the web build's glad/gl.h (copied into the build tree's
//  loader folder). The program includes the desktop loader's header; the
//  browser offers OpenGL ES 3.0 as WebGL 2, so this is the generated GLES
//  loader, with the few desktop calls it has not handed to the browser's
//  versions in web/.
#pragma once

#include <glad/gles2.h>
#include <glad/web_gl.h>

#define gladLoadGL gladLoadGLES2
#define glPolygonMode webPolygonMode
#undef glDrawElements
#define glDrawElements webDrawElements
#undef glShaderSource
#define glShaderSource webShaderSource
