// What a benchmark watches the frames for: heap allocations (every operator new of the program) and
// file access (every open of a path), counted while armed, apart for the engine and for the driver
// (while inside a device call, between enterDevice and leaveDevice).
#pragma once

#include <cstdint>

namespace bench {

struct ProbeCounts {
    uint64_t allocations = 0;
    uint64_t fileOpens = 0;
    uint64_t driverAllocations = 0;
    uint64_t driverFileOpens = 0;
};

// Counting runs between arm and disarm; probeCounts() is the total so far.
void armProbes();
void disarmProbes();
void enterDevice();
void leaveDevice();
ProbeCounts probeCounts();

// The last path the engine and the driver opened while armed (for the report), empty when none.
const char* lastEngineOpen();
const char* lastDriverOpen();

}  // namespace bench
