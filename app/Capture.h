// Capture of the rendered show: every frame read back from the back buffer into a video (with the
// music) or into numbered PNG files, with a progress line on standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/capture/VideoEncoder.h"

namespace app {

class FrameCapture {
  public:
    // `path` is a video file, or a folder (an existing one, or a path ending in '/' or without an
    // extension) that receives "frame_000000.png" and on. False with `error` when it cannot start.
    bool open(const std::string& path, uint32_t width, uint32_t height, uint32_t framesPerSecond,
              const std::string& musicPath, double startSeconds, double totalSeconds, std::string* error);
    // Takes the back buffer as frame `frame`. False, after a line on standard error, when it cannot.
    bool capture(long frame);
    // Finishes the file. False with `error` when the video could not be completed.
    bool close(std::string* error);

    bool toFolder() const { return toFolder_; }

  private:
    void reportProgress(long frame, bool last);

    std::string path_;
    bool toFolder_ = false;
    uint32_t width_ = 0, height_ = 0, framesPerSecond_ = 60;
    double startSeconds_ = 0.0, totalSeconds_ = 0.0;
    platform::capture::VideoEncoder encoder_;
    long frames_ = 0;
    std::chrono::steady_clock::time_point started_, lastReport_;
};

// Whether a capture path names a folder of PNG frames rather than a video file.
bool isFrameFolder(const std::string& path);

}  // namespace app
