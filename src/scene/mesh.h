//  mesh.h
//  The two meshes the scene can draw: a unit square in the z = 0 plane and a
//  unit cube, with position, colour and texture coordinate per vertex.
#pragma once

// The vertex shader must declare its inputs at these locations: nothing is
// bound by name.
constexpr unsigned positionLocation = 0;
constexpr unsigned colourLocation = 1;
constexpr unsigned texCoordLocation = 2;

// One buffer per attribute.
struct QuadMesh {
    unsigned vertexArray;
    unsigned positionBuffer;
    unsigned colourBuffer;
    unsigned texCoordBuffer;
    unsigned indexBuffer;
    static constexpr int indexCount = 6;
};

// One interleaved buffer, four vertices per face so each face has its own
// texture coordinates.
struct CubeMesh {
    unsigned vertexArray;
    unsigned vertexBuffer;
    unsigned indexBuffer;
    static constexpr int indexCount = 36;
};

QuadMesh createQuadMesh();
CubeMesh createCubeMesh();

// The element buffer is part of the vertex array's state, so binding the
// vertex array is all a draw needs.
void bindMesh(unsigned vertexArray);

void releaseMeshes(const QuadMesh& quad, const CubeMesh& cube);
