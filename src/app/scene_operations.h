//  scene_operations.h
//  The three things the shell asks of the scene. All run on the thread that
//  owns the context, with the context current.
#pragma once

// Creates every scene resource and leaves the shader program current with its
// samplers bound to units 0 and 1. Reports its own failures; always returns.
void createScene();

// Draws one frame; called after the clear and before the buffer swap.
void drawScene();

// Deletes the meshes' vertex arrays and buffers; the program and the
// textures are left to go with the context.
void releaseScene();
