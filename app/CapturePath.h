// The capture target as the user names it: a video file or a folder of frames, always a local path.
#pragma once

#include <string>

namespace app {

// Whether a capture path names a folder of PNG frames rather than a video file: an existing folder, or a
// path ending in '/' or without an extension.
bool isFrameFolder(const std::string& path);

// Why a --capture value cannot name a local file or folder, or empty when it can. A name that starts like
// a URL ("pipe:1.mkv", "http://host/a.mp4") is refused: the encoder would open a protocol, not a file.
std::string captureNameProblem(const std::string& path);

// Why a video target's extension names no container the encoder writes (H.264 with AAC: .mp4, .m4v,
// .mkv, .mov, any case), or empty when it does. Checked when the capture opens, before any frame.
std::string videoTypeProblem(const std::string& path);

// The path made absolute against the current folder, so that it keeps meaning the folder the command was
// typed in after the program has moved into its data folder.
std::string absolutePath(const std::string& path);

}  // namespace app
