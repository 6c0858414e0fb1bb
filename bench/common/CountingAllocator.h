// A global operator new that counts, for benchmarks that prove a frame allocates nothing. Linking this
// library replaces the program's operator new and delete.
#pragma once

namespace bench {

// Heap allocations made through operator new since the program started.
long heapAllocations();

}  // namespace bench
