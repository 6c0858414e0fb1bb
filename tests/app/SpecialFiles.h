// Files a reader must refuse at once, made in place of a data file: a device, a FIFO without a writer, a
// folder and a file past its kind's cap (sparse, so it costs no disk).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

struct SpecialFile {
    const char* kind;
    const char* refusal;  // what the reader's message says after the path
};

// `capBytes` is the most a file of the reader's kind may hold.
inline std::vector<SpecialFile> specialFiles() {
    return {{"device", ": is a character device, not a regular file; not read"},
            {"fifo", ": is a FIFO, not a regular file; not read"},
            {"folder", ": is a folder, not a regular file; not read"},
            {"over the cap", " MiB, more than "}};
}

// Replaces whatever is at `path` with a file of the kind, made beside it and moved into place as an
// editor saves; false when it cannot be made.
inline bool makeSpecialFile(const SpecialFile& special, const std::string& path, uint64_t capBytes) {
    const std::string made = path + ".new";
    const std::string kind = special.kind;
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
    bool ok = false;
    if (kind == "device") {
        ok = symlink("/dev/zero", made.c_str()) == 0;
    } else if (kind == "fifo") {
        ok = mkfifo(made.c_str(), 0600) == 0;
    } else if (kind == "folder") {
        ok = std::filesystem::create_directory(made, ignored);
    } else if (std::FILE* file = std::fopen(made.c_str(), "w")) {
        std::fclose(file);
        ok = truncate(made.c_str(), static_cast<off_t>(capBytes + 1)) == 0;
    }
    std::filesystem::remove_all(path, ignored);
    return ok && std::rename(made.c_str(), path.c_str()) == 0;
}

}  // namespace apptest
