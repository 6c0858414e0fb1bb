// Opening inputs as regular files only, reading them within their cap, and remembering what was read.
#include "platform/file/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace platform::file {
namespace {

// Guards the registry, which openInput adds to and isInputFile reads.
std::mutex registryMutex;
// Keyed by device and inode, so two paths to one file, such as a link and its target, count as the
// same input.
std::set<std::pair<dev_t, ino_t>>& registry() {
    static std::set<std::pair<dev_t, ino_t>> files;  // every input opened, for the whole run
    return files;
}

// Called only for modes that are not regular files. The words fit the message "is ..., not a
// regular file".
const char* fileTypeName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "an unknown kind of file";
}

// Rounds up, so the shown size is never below the real one. 1 byte gives "1 MiB", 16 MiB gives "16
// MiB", and 16 MiB plus 1 byte gives "17 MiB".
std::string mebibytes(uint64_t bytes) {
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

// Returns -1 so that openInput can hand its result straight back as the descriptor.
int fail(InputResult* result, InputStatus status, std::string error) {
    result->status = status;
    result->error = std::move(error);
    return -1;
}

// Buffer is std::vector<uint8_t> or std::string; both have the clear, size and insert this needs.
template <typename Buffer>
InputResult readWhole(const std::string& path, const InputKind& kind, Buffer* out) {
    InputResult result;
    out->clear();
    int fd = openInput(path, kind, &result);
    if (fd < 0) return result;
    // The size was checked, but a file can grow while it is read: never take more than the cap.
    char block[65536];
    for (;;) {
        ssize_t got = read(fd, block, sizeof block);
        // A read interrupted by a signal is retried, not reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            fail(&result, InputStatus::ReadError,
                 path + ": cannot read the file (" + std::strerror(errno) + ")");
            break;
        }
        if (got == 0) break;
        // Checked before appending, so the buffer never holds more than the cap even if the file
        // grew after the size check.
        if (out->size() + static_cast<size_t>(got) > kind.maxBytes) {
            fail(&result, InputStatus::Refused,
                 path + ": larger than " + mebibytes(kind.maxBytes) + ", more than " + kind.name +
                     " may hold");
            break;
        }
        out->insert(out->end(), block, block + got);
    }
    close(fd);
    // Any failure leaves the caller an empty buffer, never a partial one.
    if (!result.ok()) out->clear();
    return result;
}

}  // namespace

// The checks run in order: open, then type, then size. Each failing step closes the descriptor it
// opened before returning -1.
int openInput(const std::string& path, const InputKind& kind, InputResult* result) {
    *result = InputResult();
    // Non-blocking, so that opening a FIFO without a writer returns at once; it is refused below.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Only this failure records errno in systemError; the other failures leave it 0.
    if (fd < 0) {
        result->systemError = errno;
        return fail(result, InputStatus::CannotOpen,
                    path + ": cannot open the file (" + std::strerror(errno) + ")");
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        int code = errno;
        close(fd);
        return fail(result, InputStatus::ReadError,
                    path + ": cannot read the file (" + std::strerror(code) + ")");
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return fail(result, InputStatus::Refused,
                    path + ": is " + fileTypeName(info.st_mode) + ", not a regular file; not read");
    }
    if (static_cast<uint64_t>(info.st_size) > kind.maxBytes) {
        close(fd);
        return fail(result, InputStatus::Refused,
                    path + ": " + mebibytes(static_cast<uint64_t>(info.st_size)) + ", more than " +
                        kind.name + " may hold (" + mebibytes(kind.maxBytes) + "); not read");
    }
    // The blocking flag is cleared again so that later reads wait for data as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    {
        std::lock_guard<std::mutex> lock(registryMutex);
        // Registered only after every check has passed; refused files are not remembered.
        registry().emplace(info.st_dev, info.st_ino);
    }
    return fd;
}

InputResult readInput(const std::string& path, const InputKind& kind, std::vector<uint8_t>* out) {
    return readWhole(path, kind, out);
}

InputResult readInputText(const std::string& path, const InputKind& kind, std::string* out) {
    return readWhole(path, kind, out);
}

// stat follows links. A path that does not exist gives false.
bool isInputFile(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    std::lock_guard<std::mutex> lock(registryMutex);
    return registry().count({info.st_dev, info.st_ino}) != 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace platform::file
