//  wireframe.cpp
//  WebGL 2 has no glPolygonMode. Where the browser offers WEBGL_polygon_mode,
//  whose modes have the desktop's values, the program's call goes through it.
//  Elsewhere a triangle list drawn while GL_LINE is set is drawn as lines
//  along its triangles' edges, from a twin index buffer made on first need.
#include <emscripten/emscripten.h>
#include <glad/web_gl.h>

#include <vector>

// WebGL 2's getBufferSubData, which emscripten's GL library offers under the desktop name.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);

namespace {

EM_JS(int, polygonModeExtensionOffered, (), {
    return GLctx.getExtension('WEBGL_polygon_mode') ? 1 : 0;
});

// A lost context offers no extension, and draws nothing whatever the mode.
EM_JS(void, polygonModeThroughExtension, (GLenum face, GLenum mode), {
    var extension = GLctx.getExtension('WEBGL_polygon_mode');
    if (extension) extension.polygonModeWEBGL(face, mode);
});

enum class Route { undecided, extension, lines };

struct LineTwin {
    GLuint triangles;  // the element buffer drawn from
    GLintptr offset;
    GLsizei count;
    GLuint lines;
    GLsizei lineCount;
};

Route route = Route::undecided;
GLenum lineFallbackMode = GL_FILL;
// Kept to the end of the process: they go with the context, as the textures do.
std::vector<LineTwin> twins;

// Reads the triangles from the bound element buffer and leaves the twin bound.
LineTwin makeLineTwin(GLuint triangles, GLintptr offset, GLsizei count) {
    std::vector<GLuint> corners(static_cast<std::size_t>(count));
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, offset,
                       static_cast<GLsizeiptr>(corners.size() * sizeof(GLuint)), corners.data());
    std::vector<GLuint> edges;
    edges.reserve(2 * corners.size());
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        const GLuint a = corners[i];
        const GLuint b = corners[i + 1];
        const GLuint c = corners[i + 2];
        edges.insert(edges.end(), {a, b, b, c, c, a});
    }
    GLuint lines = 0;
    glGenBuffers(1, &lines);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lines);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(edges.size() * sizeof(GLuint)),
                 edges.data(), GL_STATIC_DRAW);
    return {triangles, offset, count, lines, static_cast<GLsizei>(edges.size())};
}

const LineTwin& lineTwinOf(GLuint triangles, GLintptr offset, GLsizei count) {
    for (const LineTwin& twin : twins) {
        if (twin.triangles == triangles && twin.offset == offset && twin.count == count) {
            return twin;
        }
    }
    twins.push_back(makeLineTwin(triangles, offset, count));
    return twins.back();
}

}  // namespace

extern "C" void webPolygonMode(GLenum face, GLenum mode) {
    // Every context starts filled, so the route waits for the first other
    // mode: enabling the extension costs the first frame milliseconds.
    if (route == Route::undecided) {
        if (mode == GL_FILL) {
            return;
        }
        route = polygonModeExtensionOffered() ? Route::extension : Route::lines;
    }
    if (route == Route::extension) {
        polygonModeThroughExtension(face, mode);
    } else {
        lineFallbackMode = mode;
    }
}

extern "C" void webDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    const bool asLines = route == Route::lines && lineFallbackMode == GL_LINE &&
                         mode == GL_TRIANGLES && type == GL_UNSIGNED_INT;
    if (!asLines) {
        glDrawElements(mode, count, type, indices);
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    const auto triangles = static_cast<GLuint>(bound);
    const auto offset = reinterpret_cast<GLintptr>(indices);
    // Binding an element buffer changes the bound vertex array's, so its own goes back after.
    const LineTwin& twin = lineTwinOf(triangles, offset, count);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, twin.lines);
    glDrawElements(GL_LINES, twin.lineCount, GL_UNSIGNED_INT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, triangles);
}
