//  camera.h
//  The fixed camera every frame is seen through, shared by the scene and the
//  benchmarks that rebuild its matrices.
#pragma once

#include "math/transform.h"

constexpr Vec3 cameraTranslation = {0.0f, 0.0f, -3.0f};
constexpr float nearPlane = 0.1f;
constexpr float farPlane = 100.0f;
// Fixed literals a little off pi / 4 and 800 / 600; the reference pictures
// and the traced calls hold the projection built from them.
constexpr float horizontalFieldOfView = 0.7853975f;
constexpr float projectionAspect = 1.333333f;
