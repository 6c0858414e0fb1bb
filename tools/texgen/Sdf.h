// Signed distances to 2D shapes (negative inside), their combinations, and coverage from a distance.
#pragma once

#include <algorithm>
#include <cmath>

namespace texgen::sdf {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
inline float length(Vec2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
inline float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// p turned by `angle` radians about `centre` the other way, i.e. into the frame of a shape so turned.
inline Vec2 rotated(Vec2 p, Vec2 centre, float angle) {
    const Vec2 d = p - centre;
    const float c = std::cos(angle), s = std::sin(angle);
    return {centre.x + c * d.x + s * d.y, centre.y - s * d.x + c * d.y};
}

inline float circle(Vec2 p, Vec2 centre, float radius) {
    return length(p - centre) - radius;
}

// An axis-aligned box with rounded corners; `half` is half its size.
inline float roundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 d = {std::fabs(p.x - centre.x) - half.x + radius, std::fabs(p.y - centre.y) - half.y + radius};
    const Vec2 outside = {std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return length(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

// An axis-aligned ellipse; the distance is approximate away from the outline, exact enough on it.
inline float ellipse(Vec2 p, Vec2 centre, Vec2 radii) {
    const Vec2 d = p - centre;
    const float k0 = std::sqrt((d.x * d.x) / (radii.x * radii.x) + (d.y * d.y) / (radii.y * radii.y));
    const float k1 = std::sqrt((d.x * d.x) / (radii.x * radii.x * radii.x * radii.x) +
                               (d.y * d.y) / (radii.y * radii.y * radii.y * radii.y));
    return k1 > 0.0f ? k0 * (k0 - 1.0f) / k1 : -std::min(radii.x, radii.y);
}

// A line segment from a to b, thickened to `radius`.
inline float segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return length(pa - ba * h) - radius;
}

// A triangle with corners a, b and c, in either order.
inline float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const Vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const Vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    auto nearest = [](Vec2 v, Vec2 e) { return v - e * std::clamp(dot(v, e) / dot(e, e), 0.0f, 1.0f); };
    const Vec2 q0 = nearest(v0, e0), q1 = nearest(v1, e1), q2 = nearest(v2, e2);
    const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
    const float d = std::min({dot(q0, q0), dot(q1, q1), dot(q2, q2)});
    const float inside = std::min(
        {s * (v0.x * e0.y - v0.y * e0.x), s * (v1.x * e1.y - v1.y * e1.x), s * (v2.x * e2.y - v2.y * e2.x)});
    return -std::sqrt(d) * (inside > 0 ? 1.0f : -1.0f);
}

// A ring: the outline of a circle, `thickness` wide.
inline float ring(Vec2 p, Vec2 centre, float radius, float thickness) {
    return std::fabs(length(p - centre) - radius) - thickness * 0.5f;
}

// An arc of a circle, thickened to `thickness`: the part whose direction from the centre lies within
// `spread` radians of `direction` (0 along +x, counter-clockwise with y up).
inline float arc(Vec2 p, Vec2 centre, float radius, float direction, float spread, float thickness) {
    const Vec2 d = p - centre;
    float angle = std::atan2(d.y, d.x) - direction;
    angle = std::remainder(angle, 6.28318530718f);
    if (std::fabs(angle) <= spread) return std::fabs(length(d) - radius) - thickness * 0.5f;
    const float end = direction + (angle > 0 ? spread : -spread);
    const Vec2 tip = {centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)};
    return length(p - tip) - thickness * 0.5f;
}

inline float unite(float a, float b) {
    return std::min(a, b);
}
inline float intersect(float a, float b) {
    return std::max(a, b);
}
inline float subtract(float a, float b) {
    return std::max(a, -b);
}
// A union with the seam rounded over a width k.
inline float smoothUnite(float a, float b, float k) {
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1.0f - h);
}

// How much of a pixel `pixel` wide a shape covers at distance d from its outline: an edge a pixel soft.
inline float coverage(float d, float pixel) {
    return std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
}

}  // namespace texgen::sdf
