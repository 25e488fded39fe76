#version 330 core
//  Pelvarin_shader.vs
//  Places each vertex of the spinning objects and hands its colour and
//  texture coordinate on to the fragment shader. The version line stays
//  first: some drivers accept nothing, not even a comment, before it.

// Fixed locations: the meshes bind their attributes by number, not by name.
layout (location = 0) in vec3 position;
layout (location = 1) in vec3 colour;
layout (location = 2) in vec2 textureCoordinate;

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;

out vec3 vertexColour;
out vec2 texCoord;

void main()
{
    gl_Position = projection * view * model * vec4(position, 1.0);
    vertexColour = colour;
    texCoord = textureCoordinate;
}
