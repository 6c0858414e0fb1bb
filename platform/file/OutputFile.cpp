// Writing outputs under a temporary name and renaming them into place.
#include "platform/file/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/quit/QuitRequest.h"

namespace platform::file {
namespace {

// Writes everything, retrying short writes; false with errno set.
bool writeAll(int fd, const void* data, size_t size) {
    const char* cursor = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, cursor, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        // A write that returns 0 for a nonzero size would loop forever. It is turned into an EIO
        // error instead.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        cursor += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A link is followed to the file it names, so renaming replaces that file and keeps the link.
std::string resolveLinks(const std::string& path) {
    // Only a path that is itself a link is resolved, to the full real path. When realpath fails,
    // as for a dangling link, the path is kept as given.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The umask can only be read by setting it, so it is set to 0 and restored at once. With umask 022
// the mode is 0644.
mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// Reads errno when called, so it must come before any other system call that could change errno.
std::string describeError(const std::string& path, const char* what) {
    return path + ": " + what + " (" + std::strerror(errno) + ")";
}

PendingFile::~PendingFile() {
    discard();
}

// Any earlier pending file is discarded first, so one object can be reused for a new target.
bool PendingFile::create(const std::string& target, std::string* error) {
    discard();
    shown_ = target;
    target_ = resolveLinks(target);
    struct stat info;
    if (stat(target_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *error = target + ": " + (S_ISDIR(info.st_mode) ? "a folder" : "a device or FIFO") +
                 ", not a regular file; not replaced";
        target_.clear();
        return false;
    }
    // For "out/video.mp4" the pattern is "out/.video.mp4.partial-XXXXXX.mp4". For ".profile" the
    // extension stays empty. Because the temporary file sits in the target's folder, the rename
    // never crosses file systems.
    size_t slash = target_.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    std::string name = target_.substr(folder.size());
    size_t dot = name.find_last_of('.');
    std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
    std::string pattern = folder + "." + name + ".partial-XXXXXX" + extension;
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // The suffix length is the extension's length, so the six X's just before it are the ones
    // replaced.
    int fd = mkostemps(buffer.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd < 0) {
        *error = describeError(target, "cannot create the file");
        return false;
    }
    temporary_ = buffer.data();
    // mkostemps creates the file as 0600. This gives it the mode a newly created file would get
    // instead.
    fchmod(fd, newFileMode());
    close(fd);
    // From here until commit or discard, the quit handlers know to remove the temporary file.
    emergencySlot_ = quit::addEmergencyFile(temporary_);
    return true;
}

bool PendingFile::write(const void* data, size_t size, std::string* error) {
    // O_TRUNC makes each call replace the contents rather than append. When nothing was created,
    // temporary_ is empty and the open fails.
    int fd = open(temporary_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        *error = describeError(shown_, "cannot write the file");
        return false;
    }
    bool written = writeAll(fd, data, size);
    // Saved because close may overwrite errno before the write error is described.
    int writeErrno = errno;
    // A failed close is reported only when the writes succeeded; otherwise the write error with
    // its own errno is reported.
    if (close(fd) != 0 && written) {
        *error = describeError(shown_, "cannot finish writing the file");
        return false;
    }
    if (!written) {
        errno = writeErrno;
        *error = describeError(shown_, "cannot write the file");
        return false;
    }
    return true;
}

bool PendingFile::commit(std::string* error) {
    if (temporary_.empty()) {
        *error = shown_ + ": nothing was written";
        return false;
    }
    // rename replaces the target in one step, so readers see either the old file or the complete
    // new one.
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        *error = describeError(shown_, "cannot put the finished file in place");
        discard();
        return false;
    }
    // The temporary name is now the target. Dropping the slot and clearing temporary_ keeps the
    // quit handlers, discard and the destructor from removing the finished file.
    quit::removeEmergencyFile(emergencySlot_);
    emergencySlot_ = -1;
    temporary_.clear();
    return true;
}

// Can be called when nothing is pending.
void PendingFile::discard() {
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    quit::removeEmergencyFile(emergencySlot_);
    emergencySlot_ = -1;
}

bool writeWholeFile(const std::string& path, const void* data, size_t size, std::string* error) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        *error = path + ": is a folder, not a file";
        return false;
    }
    // stat follows links, so a link to a device is written through as well.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        // A device or FIFO stays what it is; the bytes go straight into it.
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            *error = describeError(path, "cannot write the file");
            return false;
        }
        bool written = writeAll(fd, data, size);
        int writeErrno = errno;
        // errno is restored after close so that the message gives the write's reason.
        bool closed = close(fd) == 0;
        if (!written) errno = writeErrno;
        if (!written || !closed) {
            *error = describeError(path, "cannot write the file");
            return false;
        }
        return true;
    }
    PendingFile file;
    // On failure of create or write, the PendingFile destructor removes the temporary file.
    if (!file.create(path, error) || !file.write(data, size, error)) return false;
    return file.commit(error);
}

}  // namespace platform::file
