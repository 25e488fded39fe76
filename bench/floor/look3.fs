#version 330 core
//  look3.fs
//  The least any shader of look 3 must do: pass the vertex colour on.

in vec3 vertexColour;

out vec4 fragColour;

void main()
{
    fragColour = vec4(vertexColour, 1.0);
}
