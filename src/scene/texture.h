//  texture.h
//  The two images the fragment shader samples, decoded and uploaded once.
#pragma once

struct TextureSource {
    const char* path;  // relative to the working directory
    unsigned format;   // upload format, used as internal and pixel format
    int channels;      // what the decoder is asked to deliver
    const char* failureMessage;
};

extern const TextureSource textureSources[2];

struct SceneTextures {
    unsigned texture1;
    unsigned texture2;
};

// The decoder's vertical flip and the unpack alignment, which loadTexture
// expects; loadTextures sets them before it loads both images.
void prepareTextureLoading();

// Generates, binds and fills one texture on the active unit; prints the
// source's failure message when the image cannot be loaded, and still
// returns the texture's name.
unsigned loadTexture(const TextureSource& source);

// Both textures; texture2 stays bound on unit 0 afterwards.
SceneTextures loadTextures();
