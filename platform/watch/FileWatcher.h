// Notice of files written on disk, read without blocking once per frame.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::watch {

// Watches the folders of the files it is given (through inotify), so that a file an editor saves by
// writing a new copy and renaming it over the old one is still seen. A file counts as changed when a
// writer closes it or another file is renamed onto its name; half-written files are never reported.
class FileWatcher {
  public:
    FileWatcher();
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Starts watching `path` (as the caller names it; relative paths against the current folder). False
    // with a sentence naming the file and the cause when its folder cannot be watched.
    bool add(const std::string& path, std::string* error);

    // The watched paths, as given to add, written since the last call: each once, in the order of their
    // first change. Never blocks.
    std::vector<std::string> changed();

  private:
    int fd_ = -1;
    int openError_ = 0;  // errno of a failed inotify_init1
    // (watch descriptor, file name in its folder) -> the path as the caller gave it
    std::map<std::pair<int, std::string>, std::string> files_;
};

}  // namespace platform::watch
