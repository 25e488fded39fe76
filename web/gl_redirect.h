//  gl_redirect.h, the web build's glad/gl.h (copied into the build tree's
//  loader folder). The program includes the desktop loader's header; the
//  browser offers OpenGL ES 3.0 as WebGL 2, whose functions emscripten links
//  by name, so this is emscripten's own OpenGL ES 3.0 header, with the few
//  desktop calls it has not handed to the browser's versions in web/.
#pragma once

#include <glad/web_gl.h>

// Nothing to load: what glad's loader checks before it loads, a current
// context that answers with its version, is all that can fail here.
#define gladLoadGL(getProcAddress) (glGetString(GL_VERSION) != nullptr ? 1 : 0)
#define glPolygonMode webPolygonMode
#define glDrawElements webDrawElements
#define glShaderSource webShaderSource
