// Result codes of device calls: 32-bit values where a negative value means failure.
#pragma once

#include <cstdint>

namespace platform::device {

using Result = int32_t;

constexpr Result ResultOk = 0;
constexpr Result ResultInvalidCall = static_cast<Result>(0x8876086Cu);
constexpr Result ResultOutOfMemory = static_cast<Result>(0x8007000Eu);
constexpr Result ResultOutOfVideoMemory = static_cast<Result>(0x8876017Cu);
constexpr Result ResultInvalidData = static_cast<Result>(0x88760B59u);
constexpr Result ResultFail = static_cast<Result>(0x80004005u);
// A multisample check or capability query that the device cannot satisfy.
constexpr Result ResultNotAvailable = static_cast<Result>(0x8876086Au);

// Success without the answer yet: the work it depends on is still in flight.
constexpr Result ResultNotReady = 1;

inline bool failed(Result result) {
    return result < 0;
}
inline bool succeeded(Result result) {
    return result >= 0;
}

}  // namespace platform::device
