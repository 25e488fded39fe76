#version 330 core
//  look1.fs
//  The least any shader of look 1 must do: sample both textures at the
//  fragment and combine them, here by one multiplication.

in vec2 texCoord;

uniform sampler2D texture1;
uniform sampler2D texture2;

out vec4 fragColour;

void main()
{
    fragColour = texture(texture1, texCoord) * texture(texture2, texCoord);
}
