// The procedural tools, with the rounding the scenes' pictures depend on.
#include "math/Procedural.h"

#include <cmath>
#include <cstring>

namespace math {

float cubicInterpolate(float y0, float y1, float y2, float y3, float t) {
    const float a0 = (y3 - y2) - (y0 - y1);
    const float a1 = (y0 - y1) - a0;
    const float a2 = y2 - y0;
    const float t2 = t * t;
    return a0 * t * t2 + a1 * t2 + a2 * t + y1;
}

float integerNoise(int32_t n) {
    // Unsigned arithmetic wraps exactly like the two's-complement hash it reproduces, without
    // the undefined behaviour of signed overflow.
    uint32_t u = static_cast<uint32_t>(n);
    u = (u << 13) ^ u;
    const uint32_t m = (u * (u * u * 15731u + 789221u) + 1376312589u) & 0x7fffffffu;
    return static_cast<float>(1.0 - static_cast<double>(m) / 1073741824.0);
}

float wrapAbove(float value, float offset, float period) {
    if (!(period < value)) return value;
    const float q = value / period;
    if (!std::isfinite(q)) return value;
    // Truncating in floating point gives the integer quotient without overflowing an int.
    const double k = std::trunc(static_cast<double>(q));
    const auto reduced = static_cast<float>(static_cast<double>(value) - k * static_cast<double>(period));
    return reduced + offset;
}

void setGridTexCoords(void* vertices, std::size_t vertexCount, int columns, int rows) {
    if (vertices == nullptr || columns <= 0 || rows <= 0) return;
    const float du = 1.0f / static_cast<float>(columns);
    const float dv = 1.0f / static_cast<float>(rows);
    auto* bytes = static_cast<unsigned char*>(vertices);
    std::size_t index = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c, ++index) {
            if (index >= vertexCount) return;
            const float uv[2] = {static_cast<float>(c) * du, static_cast<float>(r) * dv};
            std::memcpy(bytes + index * kGridVertexStride + kGridTexCoordOffset, uv, sizeof uv);
        }
    }
}

}  // namespace math
