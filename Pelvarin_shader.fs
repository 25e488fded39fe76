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
    // Every look is worked out and one is selected: a software renderer runs
    // both sides of a branch under a mask, uniform condition or not, so one
    // straight path is cheaper than early returns.
    vec3 bricks = texture(texture1, texCoord).rgb;
    vec4 emblem = texture(texture2, texCoord);
    // The program never enables GL blending, so the emblem is laid over the
    // bricks here: its alpha says how much of it covers each point, which
    // lets the bricks show through its transparent ground and keeps its
    // soft edges smooth.
    vec3 emblemOverBricks = mix(bricks, emblem.rgb, emblem.a);
    vec3 tintedBricks = bricks * vertexColour;
    vec3 colour = mix(emblemOverBricks, tintedBricks, bvec3(renderingType == 2));
    colour = mix(colour, vertexColour, bvec3(renderingType == 3));
    fragColour = vec4(colour, 1.0);
}
