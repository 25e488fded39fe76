//  scene.cpp
//  Ten copies of one mesh, each turned about its own axis at its own place,
//  seen through a fixed camera three units back from the origin.
#include "scene/scene.h"

#include <cstddef>
#include <optional>

#include <GLFW/glfw3.h>
#include <glad/gl.h>

#include "data_files.h"

#include "app/interaction.h"
#include "math/transform.h"
#include "scene/camera.h"
#include "scene/matrix_upload.h"
#include "scene/mesh.h"
#include "scene/object_motion.h"
#include "scene/object_table.h"
#include "scene/scene_clock.h"
#include "scene/texture.h"
#include "shader/shader_program.h"

namespace {

// Created once and kept to the end of the process; the program object and
// the textures go with the context.
std::optional<ShaderProgram> program;
QuadMesh quad;
CubeMesh cube;
SceneTextures textures;

void createScene() {
    program.emplace(vertexShaderPath, fragmentShaderPath);
    quad = createQuadMesh();
    cube = createCubeMesh();
    textures = loadTextures();
    program->use();
    glUniform1i(program->uniformLocation("texture1"), 0);
    glUniform1i(program->uniformLocation("texture2"), 1);
}

void drawScene() {
    program->use();
    glUniform1i(program->uniformLocation("renderingType"), interaction.renderingType);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.texture1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures.texture2);

    const Mat4 view = translate(identity(), cameraTranslation);
    const Mat4 projection =
        perspective(nearPlane, farPlane, horizontalFieldOfView, projectionAspect);
    const int modelLocation = program->uniformLocation("model");
    const int viewLocation = program->uniformLocation("view");
    const int projectionLocation = program->uniformLocation("projection");
    uploadMatrix(viewLocation, view);
    uploadMatrix(projectionLocation, projection);

    const bool cubes = interaction.cubeMode != 0;
    bindMesh(cubes ? cube.vertexArray : quad.vertexArray);
    const int indexCount = cubes ? CubeMesh::indexCount : QuadMesh::indexCount;

    for (std::size_t i = 0; i < objectCount; ++i) {
        // Read afresh for every object, so each is drawn at its own moment;
        // the angle follows the clock alone, never the frame count.
        uploadMatrix(modelLocation, objectModel(i, sceneClock()));
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    }
}

void releaseScene() {
    releaseMeshes(quad, cube);
}

}  // namespace

double (*sceneClock)() = glfwGetTime;

const SceneOperations sceneOperations = {createScene, drawScene, releaseScene};
