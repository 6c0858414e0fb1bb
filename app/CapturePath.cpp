// Naming rules for capture targets.
#include "app/CapturePath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <vector>

namespace app {

// An existing path is judged by its type. Otherwise a trailing '/' or no dot in the last component
// means a folder: "out/clip.mp4" is a video, while "out.d/frames" and "clip" are folders.
bool isFrameFolder(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (!path.empty() && path.back() == '/') return true;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash);
}

std::string captureNameProblem(const std::string& path) {
    if (path.empty()) return "expected a video file or a folder";
    // A scheme is a letter, then letters, digits, '+', '-' or '.', then ':' before any '/'.
    size_t colon = path.find(':');
    // find('/') returns npos when there is no slash, which also passes. "pipe:1.mkv" has the
    // scheme "pipe" and is refused. "./a:b" does not start with a letter and is accepted.
    if (colon != std::string::npos && colon > 0 && path.find('/') > colon && std::isalpha(uint8_t(path[0]))) {
        bool scheme = true;
        for (size_t i = 1; i < colon; ++i) {
            char c = path[i];
            scheme = scheme && (std::isalnum(uint8_t(c)) || c == '+' || c == '-' || c == '.');
        }
        if (scheme) return "names a protocol, not a file (write ./" + path + " for a file of that name)";
    }
    return "";
}

std::string videoTypeProblem(const std::string& path) {
    size_t dot = path.find_last_of('.');
    // Takes the text after the last dot in the whole path, so "Clip.MP4" becomes "mp4". "a.b/clip"
    // yields "b/clip" and is refused.
    std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(uint8_t(c)));
    for (const char* known : {"mp4", "m4v", "mkv", "mov"})
        if (extension == known) return "";
    return "a video is written as .mp4, .m4v, .mkv or .mov (a folder takes PNG frames)";
}

std::string absolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    std::vector<char> folder(4096);
    // The buffer doubles from 4096 bytes. Once a 2 MiB attempt fails, the path is returned still
    // relative.
    while (!getcwd(folder.data(), folder.size())) {
        if (folder.size() > (1u << 20)) return path;
        folder.resize(folder.size() * 2);
    }
    std::string relative = path;
    while (relative.size() > 2 && relative.compare(0, 2, "./") == 0) relative.erase(0, 2);
    std::string base = folder.data();
    return base + (base.back() == '/' ? "" : "/") + relative;
}

}  // namespace app
