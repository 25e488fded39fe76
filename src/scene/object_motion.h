//  object_motion.h
//  How far each object has turned at a clock value, and the model matrix that places it.
#pragma once

#include <cstddef>

#include "math/transform.h"

// Object `index`'s model matrix at `seconds` on the clock: turned about its
// own axis at one radian per second, 20 degrees ahead of the object before
// it, then moved to its place.
Mat4 objectModel(std::size_t index, double seconds);
