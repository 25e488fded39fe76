#version 330 core
//  Pelvarin_shader.fs
//  The three looks the R key cycles through: 1 the emblem laid over the
//  bricks, 2 the bricks tinted by the vertex colours, 3 the vertex colours
//  alone. Any other value shows look 1.

in vec3 vertexColour;
in vec2 texCoord;

uniform sampler2D texture1;
uniform sampler2D texture2;
uniform int renderingType;

out vec4 fragColour;

void main()
{
    // renderingType is the same for the whole draw, so these branches cost
    // next to nothing and each look reads only the textures it shows.
    if (renderingType == 3) {
        fragColour = vec4(vertexColour, 1.0);
        return;
    }
    vec3 bricks = texture(texture1, texCoord).rgb;
    if (renderingType == 2) {
        fragColour = vec4(bricks * vertexColour, 1.0);
        return;
    }
    // The program never enables GL blending, so the emblem is laid over the
    // bricks here: its alpha says how much of it covers each point, which
    // lets the bricks show through its transparent ground and keeps its
    // soft edges smooth.
    vec4 emblem = texture(texture2, texCoord);
    fragColour = vec4(mix(bricks, emblem.rgb, emblem.a), 1.0);
}
