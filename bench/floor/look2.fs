#version 330 core
//  look2.fs
//  The least any shader of look 2 must do: sample the bricks and tint them
//  by the vertex colour.

in vec3 vertexColour;
in vec2 texCoord;

uniform sampler2D texture1;

out vec4 fragColour;

void main()
{
    fragColour = vec4(texture(texture1, texCoord).rgb * vertexColour, 1.0);
}
