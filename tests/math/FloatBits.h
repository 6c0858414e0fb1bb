// A float's bit pattern, for tests that hold results to the bit.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
