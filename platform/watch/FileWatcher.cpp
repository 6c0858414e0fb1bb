// File-change notification through inotify on a non-blocking descriptor.
#include "platform/watch/FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::watch {
namespace {

constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO;

// "dir/name" -> ("dir", "name"); a bare name lies in the current folder.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

FileWatcher::FileWatcher() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) openError_ = errno;
}

FileWatcher::~FileWatcher() {
    if (fd_ >= 0) close(fd_);
}

bool FileWatcher::add(const std::string& path, std::string* error) {
    if (fd_ < 0) {
        *error = path + ": file-change notification is not available (" + std::strerror(openError_) + ")";
        return false;
    }
    auto [folder, name] = splitPath(path);
    if (name.empty()) {
        *error = path + ": names a folder, not a file";
        return false;
    }
    // One watch per folder: the kernel gives the same descriptor for a folder watched again.
    int wd = inotify_add_watch(fd_, folder.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0) {
        *error = path + ": cannot watch its folder " + folder + " (" + std::strerror(errno) + ")";
        return false;
    }
    files_[{wd, name}] = path;
    return true;
}

std::vector<std::string> FileWatcher::changed() {
    std::vector<std::string> out;
    if (fd_ < 0) return out;
    // Large enough for many events at once; events never straddle two reads.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t length = read(fd_, buffer, sizeof buffer);
        if (length <= 0) break;  // EAGAIN: nothing more waiting
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                // The kernel dropped events: any file may have changed.
                for (const auto& watched : files_)
                    if (std::find(out.begin(), out.end(), watched.second) == out.end())
                        out.push_back(watched.second);
                continue;
            }
            if (event->len == 0 || !(event->mask & kEvents)) continue;
            auto found = files_.find({event->wd, std::string(event->name)});
            if (found == files_.end()) continue;
            if (std::find(out.begin(), out.end(), found->second) == out.end()) out.push_back(found->second);
        }
    }
    return out;
}

}  // namespace platform::watch
