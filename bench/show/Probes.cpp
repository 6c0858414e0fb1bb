// The probes: operator new replaced for the whole program, and the C library's open calls interposed
// (the executable's definitions come first for every library too), each forwarding to the real one.
#include "bench/show/Probes.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench {
namespace {

// Nothing is counted while this is false; armProbes and disarmProbes bracket the counting.
std::atomic<bool> armed{false};
// Set between enterDevice and leaveDevice, it sends counts and paths to slot 1 (driver) instead of
// slot 0 (engine).
std::atomic<bool> insideDevice{false};
// Slot 0 is the engine's, slot 1 the driver's; probeCounts reads them in that order.
std::atomic<uint64_t> allocations[2];  // engine, driver
std::atomic<uint64_t> fileOpens[2];
// Each slot holds only the latest path, cut to 255 characters by snprintf; being static it reads
// as empty until something is opened.
char lastPath[2][256];

void countOpen(const char* path) {
    if (!armed.load(std::memory_order_relaxed)) return;
    // The flag is read once, so the count and the path land in the same slot.
    const int who = insideDevice ? 1 : 0;
    ++fileOpens[who];
    // A null path is recorded as "(null)" rather than passed to %s.
    std::snprintf(lastPath[who], sizeof lastPath[who], "%s", path ? path : "(null)");
}

void* allocate(std::size_t size) {
    // The count comes before malloc, so a failing allocation is still counted.
    if (armed.load(std::memory_order_relaxed)) ++allocations[insideDevice ? 1 : 0];
    // A zero size asks malloc for one byte, so new still returns a distinct non-null pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    // The plain forms throw as the standard requires; the nothrow forms catch this and return
    // null.
    throw std::bad_alloc();
}

template <class Function>
Function real(const char* name) {
    // RTLD_NEXT skips this executable's definition and finds the C library's, so the wrappers
    // never call themselves.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void armProbes() {
    armed = true;
}

void disarmProbes() {
    armed = false;
}

void enterDevice() {
    insideDevice = true;
}

void leaveDevice() {
    insideDevice = false;
}

ProbeCounts probeCounts() {
    return {allocations[0].load(), fileOpens[0].load(), allocations[1].load(), fileOpens[1].load()};
}

const char* lastEngineOpen() {
    return lastPath[0];
}

const char* lastDriverOpen() {
    return lastPath[1];
}

}  // namespace bench

// Every new form allocates with malloc and every delete form frees with free, so the two always
// pair up.
void* operator new(std::size_t size) {
    return bench::allocate(size);
}
void* operator new[](std::size_t size) {
    return bench::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

extern "C" {

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // A mode argument exists only with O_CREAT or O_TMPFILE, so it is read only then; otherwise
    // zero is passed on.
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    bench::countOpen(path);
    // The static resolves the real function once, on the first call, thread-safely.
    static auto next = bench::real<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    bench::countOpen(path);
    static auto next = bench::real<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    bench::countOpen(path);
    static auto next = bench::real<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
    bench::countOpen(path);
    static auto next = bench::real<FILE* (*)(const char*, const char*)>("fopen");
    return next(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    bench::countOpen(path);
    static auto next = bench::real<FILE* (*)(const char*, const char*)>("fopen64");
    return next(path, mode);
}

}  // extern "C"
