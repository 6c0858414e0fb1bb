// The ordered list of calls a recording device has received, and the failures it has been told to fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Result.h"

namespace platform::device {

// Entries read "call arguments... [-> outcome]", e.g.
//   "createTexture 640 360 1 1 22 0 -> texture1"
//   "setRenderTarget 0 surface2"
//   "setRenderState 22 3"
//   "createDepthStencilSurface 640 360 75 4 0 1 -> failed 0x8876086C"
// Objects are named by kind and a running number (texture1, surface1, vertexBuffer1, indexBuffer1,
// declaration1, program1); the back buffer is "backBuffer"; a null object is "null".
// Other layers (the effect library) may add their own entries to the same log.
class CallLog {
  public:
    void add(std::string entry) { entries_.push_back(std::move(entry)); }
    const std::vector<std::string>& entries() const { return entries_; }
    // The first word of each entry, for checking the order of calls.
    std::vector<std::string> calls() const;
    // Entries whose first word is `call`.
    std::vector<std::string> entriesOf(const std::string& call) const;
    void clear() { entries_.clear(); }

    // Makes the nth call named `call` from now on (1 = the next one) fail with `result`.
    void failCall(const std::string& call, uint32_t nth = 1, Result result = ResultInvalidCall);
    // Counts a call and returns the failure planned for it, or ResultOk. Used by the recording back end.
    Result plannedResult(const std::string& call);

  private:
    struct PlannedFailure {
        std::string call;
        uint32_t remaining;  // calls of that name still to come before the failing one
        Result result;
    };
    std::vector<std::string> entries_;
    std::vector<PlannedFailure> failures_;
};

}  // namespace platform::device
