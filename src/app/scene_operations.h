//  scene_operations.h
//  What the shell is handed to run a scene: its three operations, which the
//  shell calls without naming the scene, as the entry point chose them. All
//  run on the thread that owns the context, with the context current.
#pragma once

struct SceneOperations {
    // Creates every scene resource and leaves the shader program current with
    // its samplers bound to units 0 and 1. Reports its own failures; always returns.
    void (*create)();
    // Draws one frame; called after the clear and before the buffer swap.
    void (*draw)();
    // Deletes the meshes' vertex arrays and buffers; the program and the
    // textures are left to go with the context.
    void (*release)();
};
