// Output files that are never left half-written: the bytes go to a temporary name beside the target,
// which is renamed into place once every write and the close have succeeded.
#pragma once

#include <cstddef>
#include <string>

namespace platform::file {

// A file being made under a temporary name beside its target. A target that is a link is followed, so
// the file it points to is the one replaced. Until commit, the temporary file is removed by discard, by
// the destructor, and by the quit handlers when a signal ends the program.
class PendingFile {
  public:
    PendingFile() = default;
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Makes the empty temporary file, with the permissions a new file gets, and its name keeps the
    // target's extension (tools that pick a format by extension can write it). False with `error`, also
    // when the target exists and is not a regular file: a device or FIFO is never replaced.
    bool create(const std::string& target, std::string* error);
    // The temporary file's path while it is pending; empty otherwise.
    const std::string& path() const { return temporary_; }
    // Writes all of `data` to the temporary file and closes it. False with `error` naming the target.
    bool write(const void* data, size_t size, std::string* error);
    // Renames the temporary file to the target. False with `error`; the temporary file is then removed.
    bool commit(std::string* error);
    // Removes the temporary file, if any.
    void discard();

  private:
    std::string shown_;      // the target as the caller named it, for messages
    std::string target_;     // where the file goes, links resolved
    std::string temporary_;  // where it is written until then
    int emergencySlot_ = -1;
};

// Writes a whole file so that a failure leaves nothing half-written under its name. A path that names a
// device or a FIFO (/dev/stdout, /dev/full) is written straight into instead. Every write and the close
// are checked; false with `error` naming the file and the reason.
bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string* error);

// "path: reason" for the last failed system call.
std::string describeError(const std::string& path, const char* what);

}  // namespace platform::file
