// Frame capture to a video through ffmpeg or to PNG files.
#include "app/Capture.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "gfx/DeviceGlobals.h"
#include "platform/image/Image.h"

namespace app {

bool isFrameFolder(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (!path.empty() && path.back() == '/') return true;
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash);
}

bool FrameCapture::open(const std::string& path, uint32_t width, uint32_t height, uint32_t framesPerSecond,
                        const std::string& musicPath, double startSeconds, double totalSeconds,
                        std::string* error) {
    path_ = path;
    width_ = width;
    height_ = height;
    framesPerSecond_ = framesPerSecond;
    startSeconds_ = startSeconds;
    totalSeconds_ = totalSeconds;
    toFolder_ = isFrameFolder(path);
    started_ = lastReport_ = std::chrono::steady_clock::now();
    if (toFolder_) {
        if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
            *error = "cannot make the frame folder " + path + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    platform::capture::VideoSettings settings;
    settings.outputPath = path;
    settings.width = width;
    settings.height = height;
    settings.framesPerSecond = framesPerSecond;
    settings.audioPath = musicPath;
    settings.audioStartSeconds = startSeconds;
    return encoder_.open(settings, error);
}

bool FrameCapture::capture(long frame) {
    platform::device::Pixels pixels;
    if (gfx::device->readPixels(nullptr, &pixels) < 0 || pixels.width != width_ || pixels.height != height_) {
        std::fprintf(stderr, "capture: cannot read back frame %ld\n", frame);
        return false;
    }
    if (toFolder_) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06ld.png", frame);
        std::string file = path_ + name;
        if (platform::image::writePng(file.c_str(), width_, height_, pixels.rgba.data()) < 0) {
            std::fprintf(stderr, "capture: cannot write %s\n", file.c_str());
            return false;
        }
    } else if (!encoder_.writeFrame(pixels.rgba.data())) {
        std::fprintf(stderr, "capture: the video encoder stopped taking frames at frame %ld\n", frame);
        return false;
    }
    frames_ = frame + 1;
    reportProgress(frame, false);
    return true;
}

void FrameCapture::reportProgress(long frame, bool last) {
    auto now = std::chrono::steady_clock::now();
    if (!last && now - lastReport_ < std::chrono::milliseconds(500)) return;
    lastReport_ = now;
    double elapsed = std::chrono::duration<double>(now - started_).count();
    double rate = elapsed > 0.0 ? (frame + 1) / elapsed : 0.0;
    double showTime = startSeconds_ + static_cast<double>(frame) / framesPerSecond_;
    double framesLeft = (totalSeconds_ - showTime) * framesPerSecond_;
    double left = rate > 0.0 && framesLeft > 0.0 ? framesLeft / rate : 0.0;
    std::fprintf(stderr, "\rcapture: frame %ld  time %.2f s  %.1f frames/s  %.0f s left   %s", frame,
                 showTime, rate, left, last ? "\n" : "");
    std::fflush(stderr);
}

bool FrameCapture::close(std::string* error) {
    if (frames_ > 0) reportProgress(frames_ - 1, true);
    if (toFolder_) return true;
    return encoder_.close(error);
}

}  // namespace app
