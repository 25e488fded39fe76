//  picture_math.h
//  Small shape and colour helpers the picture generator draws with: signed
//  distances in pixels (negative inside), so every edge can be smoothed alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

struct Colour {
    float r, g, b;
};

inline Colour mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Colour scale(Colour c, float k) {
    return {c.r * k, c.g * k, c.b * k};
}

inline Colour offset(Colour c, float k) {
    return {c.r + k, c.g + k, c.b + k};
}

inline float clamp01(float v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}

inline float smoothstep(float edge0, float edge1, float x) {
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// How much of a pixel a shape covers: a one-pixel ramp across its edge keeps
// outlines smooth without supersampling.
inline float coverage(float distance) {
    return clamp01(0.5f - distance);
}

inline float length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

inline float roundBox(float px, float py, float cx, float cy, float halfW, float halfH,
                      float radius) {
    const float qx = std::fabs(px - cx) - halfW + radius;
    const float qy = std::fabs(py - cy) - halfH + radius;
    return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
}

inline float segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float h = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy));
    return length(px - ax - dx * h, py - ay - dy * h);
}

// Exact inside and along the edges, a little short near the corners outside:
// enough for the one-pixel edge ramp. The corners run clockwise on screen.
inline float triangle(float px, float py, const float (&corners)[3][2]) {
    float distance = -1e9f;
    for (int i = 0; i < 3; ++i) {
        const float* a = corners[i];
        const float* b = corners[(i + 1) % 3];
        const float ex = b[0] - a[0], ey = b[1] - a[1];
        distance = std::max(distance, ((px - a[0]) * ey - (py - a[1]) * ex) / length(ex, ey));
    }
    return distance;
}

// Integer hashing instead of a random generator, so every run and every
// platform draws the same bytes.
inline float hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = (x * 0x8da6b343u) ^ (y * 0xd8163841u) ^ (seed * 0xcb1ab31fu);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// Smooth noise on a lattice of `cells` x `cells` that wraps, so a picture
// that uses it still tiles under repeat wrapping.
inline float valueNoise(float x, float y, float cellSize, uint32_t cells, uint32_t seed) {
    const float gx = x / cellSize, gy = y / cellSize;
    const auto ix = static_cast<uint32_t>(gx), iy = static_cast<uint32_t>(gy);
    const float fx = smoothstep(0.0f, 1.0f, gx - static_cast<float>(ix));
    const float fy = smoothstep(0.0f, 1.0f, gy - static_cast<float>(iy));
    const auto at = [&](uint32_t cx, uint32_t cy) { return hash(cx % cells, cy % cells, seed); };
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * fx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * fx;
    return top + (bottom - top) * fy;
}
