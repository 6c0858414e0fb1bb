// Input files read whole: regular files only, each kind with a size cap far beyond any real file of its
// kind, so that a FIFO, a device or a runaway file can neither hang nor exhaust the program. Every file
// read is remembered, so that an output can be refused when it would replace one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::file {

// A kind of input: its name in messages and the most bytes a file of the kind may hold.
struct InputKind {
    const char* name;
    uint64_t maxBytes;
};

constexpr uint64_t kMiB = 1024 * 1024;
constexpr InputKind kTrackFile{"a track file", 16 * kMiB};
constexpr InputKind kEffectFile{"an effect file", 64 * kMiB};
constexpr InputKind kMeshFile{"a mesh file", 256 * kMiB};
constexpr InputKind kImageFile{"an image file", 256 * kMiB};
constexpr InputKind kMusicFile{"a music file", 256 * kMiB};
constexpr InputKind kTextFile{"a text file", 64 * kMiB};
constexpr InputKind kSheetFile{"a show sheet", 16 * kMiB};
constexpr InputKind kFontFile{"a font file", 64 * kMiB};

enum class InputStatus {
    Ok,
    CannotOpen,  // missing, no permission: the file cannot be opened
    Refused,     // a folder, FIFO, device or socket, or larger than its kind may be
    ReadError,
};

struct InputResult {
    InputStatus status = InputStatus::Ok;
    std::string error;    // "path: why" unless the status is Ok
    int systemError = 0;  // the errno of a failed open (CannotOpen), 0 otherwise

    bool ok() const { return status == InputStatus::Ok; }
};

// Opens a regular file for reading without blocking on FIFOs or devices and checks its size. The
// descriptor (close-on-exec, blocking) on success, -1 otherwise.
int openInput(const std::string& path, const InputKind& kind, InputResult* result);

// Reads a whole regular file of at most kind.maxBytes bytes.
InputResult readInput(const std::string& path, const InputKind& kind, std::vector<uint8_t>* out);
InputResult readInputText(const std::string& path, const InputKind& kind, std::string* out);

// Whether `path` (its links followed) is a file the program has opened through openInput or readInput.
bool isInputFile(const std::string& path);

// Whether two paths name the same existing file (same device and inode, links followed).
bool sameFile(const std::string& a, const std::string& b);

}  // namespace platform::file
