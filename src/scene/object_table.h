//  object_table.h
//  Where the ten objects stand and the axis each one spins about.
#pragma once

#include <cstddef>
#include <iterator>

#include "math/transform.h"

constexpr std::size_t objectCount = 10;

// One row per object; the row number is the object's place in the angle rule.
// The axes are of unit length within 0.001 and used as stored.
// clang-format off
constexpr Vec3 objectPositions[] = {
    { 0.0f,  0.0f,   0.0f},
    { 2.0f,  5.0f, -15.0f},
    {-1.5f, -2.2f,  -2.5f},
    {-3.8f, -2.0f, -12.3f},
    { 2.4f, -0.4f,  -3.5f},
    {-1.7f,  3.0f,  -7.5f},
    { 1.3f, -2.0f,  -2.5f},
    { 1.5f,  2.0f,  -2.5f},
    { 1.5f,  0.2f,  -1.5f},
    {-1.3f,  1.0f,  -1.5f},
};

constexpr Vec3 objectAxes[] = {
    {-0.618f,  0.471f,  0.63f },
    { 0.061f, -0.979f,  0.193f},
    {-0.061f,  0.988f, -0.141f},
    { 0.849f, -0.328f,  0.413f},
    { 0.201f,  0.933f,  0.298f},
    {-0.488f,  0.859f, -0.154f},
    {-0.439f, -0.57f,  -0.695f},
    {-0.157f,  0.793f, -0.589f},
    { 0.424f,  0.727f,  0.541f},
    {-0.461f,  0.384f,  0.8f  },
};
// clang-format on

static_assert(std::size(objectPositions) == objectCount, "one position per object");
static_assert(std::size(objectAxes) == objectCount, "one axis per object");
