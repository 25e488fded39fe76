//  scene.cpp
//  The scene's three operations. The scene itself is not built yet.
#include "app/scene_operations.h"

void createScene() {}

void drawScene() {}

void releaseScene() {}
