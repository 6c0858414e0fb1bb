// A function of one float with its recent results kept. The scenes call sines of values that come back
// again and again (a grid's rows, a sphere's mirrored coordinates); the same float in gives the same
// float out, so a value seen again costs a table read and the results stay exactly the function's.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace math {

class FloatCache {
public:
    explicit FloatCache(float (*function)(float)) : function_(function) {
        // Every slot holds a true pair from the start, so no slot needs a mark of being empty.
        slots_.fill({0u, function(0.0f)});
    }

    float operator()(float x) {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        // One slot per value (a multiplicative hash of its bits); a value landing on another's slot
        // takes it over.
        Slot& slot = slots_[(bits * 2654435761u) >> (32 - kSlotBits)];
        if (slot.key != bits) slot = {bits, function_(x)};
        return slot.value;
    }

private:
    static constexpr int kSlotBits = 12;
    struct Slot {
        uint32_t key;  // the argument's bits
        float value;
    };
    float (*function_)(float);
    std::array<Slot, 1u << kSlotBits> slots_;
};

}  // namespace math
