//  scene.h
//  The ten spinning objects, as the entry point hands them to the shell.
#pragma once

#include "app/scene_operations.h"

extern const SceneOperations sceneOperations;
