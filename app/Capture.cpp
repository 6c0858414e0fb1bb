// Frame capture to a video through ffmpeg or to PNG files, and how a capture ends.
#include "app/Capture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CapturePath.h"
#include "gfx/DeviceGlobals.h"
#include "platform/file/InputFile.h"
#include "platform/image/Image.h"
#include "platform/quit/QuitRequest.h"
#include "platform/text/CNumbers.h"

namespace app {
namespace {

// The number in "frame_000123.png", or -1 for any other name.
long frameNumber(const char* name) {
    const char* digits = name + 6;
    if (std::strncmp(name, "frame_", 6) != 0 || *digits < '0' || *digits > '9') return -1;
    char* end = nullptr;
    long number = std::strtol(digits, &end, 10);
    return std::strcmp(end, ".png") == 0 ? number : -1;
}

// How long an interrupted capture that is kept may take to finish its video.
constexpr double kFinishSeconds = 10.0;

}  // namespace

// Zero-pads the number to six digits and joins it to the folder with a '/' only when the path
// lacks one. For example, frame 123 under "/tmp/out" gives "/tmp/out/frame_000123.png". Numbers
// from 1000000 up take more digits.
std::string FrameCapture::framePath(long frame) const {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06ld.png", frame);
    return settings_.path + (settings_.path.back() == '/' ? "" : "/") + name;
}

// Resets the per-capture counters, failure state and progress clock, so every capture starts its
// report and its frame count from zero.
FrameCapture::Opened FrameCapture::open(const CaptureSettings& settings, std::string* error) {
    settings_ = settings;
    frames_ = 0;
    failure_.clear();
    writeFailed_ = false;
    toFolder_ = isFrameFolder(settings.path);
    started_ = lastReport_ = std::chrono::steady_clock::now();
    if (toFolder_) {
        // madeFolder_ is set only when this call created the folder, so removeWrittenFrames
        // deletes a folder only when the capture made it.
        if (mkdir(settings.path.c_str(), 0777) == 0) {
            madeFolder_ = true;
        } else if (errno != EEXIST) {
            *error = "cannot make the frame folder " + settings.path + ": " + std::strerror(errno);
            return Opened::Failed;
        }
        // Frames of an earlier, longer capture would read as part of this one.
        long removed = 0;
        if (DIR* folder = opendir(settings.path.c_str())) {
            while (dirent* entry = readdir(folder)) {
                long number = frameNumber(entry->d_name);
                // Deletes only frames numbered frameCount and up, and counts only the unlinks that
                // succeed. With frameCount 300, frame_000300.png and later go, while
                // frame_000000.png to frame_000299.png stay to be overwritten. If opendir fails,
                // nothing is removed and no line is printed.
                if (number >= settings.frameCount && unlink(framePath(number).c_str()) == 0) ++removed;
            }
            closedir(folder);
        }
        if (removed > 0)
            std::printf("capture: removed %ld older frames, numbered %ld and up, from %s\n", removed,
                        settings.frameCount, settings.path.c_str());
        // A folder capture needs neither the pending file nor the encoder; its frames go straight
        // to their own files.
        return Opened::Ok;
    }

    // The check is on the file, not the name: a link or another spelling of the music is the music.
    if (platform::file::sameFile(settings.path, settings.musicPath)) {
        *error = "--capture " + settings.path + " is the show's music (" + settings.musicPath +
                 "); it would be overwritten";
        return Opened::Refused;
    }
    if (platform::file::isInputFile(settings.path)) {
        *error = "--capture " + settings.path + " is a file the show reads; it would be overwritten";
        return Opened::Refused;
    }
    // The encoder would learn of an unknown container only once the first frames reach it.
    const std::string typeProblem = videoTypeProblem(settings.path);
    if (!typeProblem.empty()) {
        *error = "--capture " + settings.path + ": " + typeProblem;
        return Opened::Refused;
    }
    // When creation fails and the target exists but is not a regular file (a FIFO or a device,
    // say), the result is Refused and the message gets the option's prefix. Any other failure is
    // Failed.
    if (!pending_.create(settings.path, error)) {
        struct stat info;
        bool special = stat(settings.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
        if (special) *error = "--capture " + *error;
        return special ? Opened::Refused : Opened::Failed;
    }
    platform::capture::VideoSettings video;
    // The encoder writes to the temporary path. The target's own name goes in `name`, and the
    // audio starts at the capture's start second.
    video.outputPath = pending_.path();
    video.name = settings.path;
    video.width = settings.width;
    video.height = settings.height;
    video.framesPerSecond = settings.framesPerSecond;
    video.audioPath = absolutePath(settings.musicPath);
    video.audioStartSeconds = settings.startSeconds;
    if (!encoder_.open(video, error)) {
        // The temporary file is discarded when the encoder cannot start, so the failed open leaves
        // no file under it.
        pending_.discard();
        return Opened::Failed;
    }
    return Opened::Ok;
}

FrameCapture::~FrameCapture() {
    // The writer is stopped before the read-backs are released, because it may still be reading a
    // mapped read-back.
    stopWriter();
    releaseReadbacks();
}

void FrameCapture::writerLoop() {
    std::unique_lock<std::mutex> lock(writerMutex_);
    for (;;) {
        // Wakes on a stop request or a handed-over frame. A frame handed over is still written
        // even when a stop is pending, because the stop is honoured only while idle.
        writerChanged_.wait(lock, [this] { return stopWriter_ || handedOverFrame_ >= 0; });
        if (handedOverFrame_ < 0) return;
        const long frame = handedOverFrame_;
        lock.unlock();
        // Writes outside the lock so the drawing thread can go on. handedOver_ is not changed
        // while handedOverFrame_ is set, so it can be read unlocked.
        const bool written = writeFrame(frame, handedOver_);
        lock.lock();
        // writeFailed_ stays set after a failed write, so every later waitForWriter reports the
        // failure.
        if (!written) writeFailed_ = true;
        handedOverFrame_ = -1;
        writerChanged_.notify_all();
    }
}

bool FrameCapture::waitForWriter() {
    std::unique_lock<std::mutex> lock(writerMutex_);
    // Returns at once when the writer is idle or was never started, since handedOverFrame_ is then
    // -1.
    writerChanged_.wait(lock, [this] { return handedOverFrame_ < 0; });
    return !writeFailed_;
}

void FrameCapture::stopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(writerMutex_);
        stopWriter_ = true;
    }
    writerChanged_.notify_all();
    writer_.join();
    // Cleared after the join, so that writeInFlight can start a fresh writer thread later.
    stopWriter_ = false;
}

void FrameCapture::unmapWritten() {
    // Called only after waitForWriter has returned, so the writer no longer reads this mapping.
    if (mappedForWriter_) mappedForWriter_->unmap();
    mappedForWriter_ = nullptr;
    handedOver_ = nullptr;
}

void FrameCapture::releaseReadbacks() {
    unmapWritten();
    for (platform::device::Readback*& readback : readbacks_) platform::device::releaseAndClear(readback);
    // A read-back that was started but never handed over is dropped with it.
    inFlight_ = -1;
}

bool FrameCapture::capture(long frame) {
    using platform::device::failed;
    platform::device::Device* device = gfx::device;
    // Without overlap or a device, each frame is read back and written at once. A size other than
    // the settings' counts as a failed read-back.
    if (!settings_.overlap || !device) {
        platform::device::Pixels pixels;
        if (!device || failed(device->readPixels(nullptr, &pixels)) || pixels.width != settings_.width ||
            pixels.height != settings_.height) {
            failure_ = "cannot read back frame " + std::to_string(frame);
            return false;
        }
        return writeFrame(frame, pixels.rgba.data());
    }
    // The frame before last is written by now, or its failure is known, and its read-back is free.
    const bool written = waitForWriter();
    unmapWritten();
    if (!written) return false;
    // Frame n uses slot n % 2. Frame 7 takes slot 1, whose frame 5 was handed over during frame 6
    // and has just been waited for.
    platform::device::Readback*& slot = readbacks_[frame % 2];
    // Each slot's read-back is created once, on the first frame that needs it. On failure the slot
    // is reset to null so a later frame tries again.
    if (!slot && failed(device->createReadback(settings_.width, settings_.height, &slot))) {
        slot = nullptr;
        failure_ = "cannot read back frame " + std::to_string(frame);
        return false;
    }
    // The slot's last frame was written before this frame was drawn, so it can take this one.
    if (failed(device->startReadback(nullptr, slot))) {
        failure_ = "cannot read back frame " + std::to_string(frame);
        return false;
    }
    // Hands over the previous frame, held in the other slot. This frame becomes the one in flight,
    // whether or not that handover worked.
    const bool handedOver = writeInFlight();
    inFlight_ = frame;
    return handedOver;
}

bool FrameCapture::writeInFlight() {
    // On the first overlapped frame nothing is in flight yet, which counts as success.
    if (inFlight_ < 0) return true;
    const long frame = inFlight_;
    // Cleared before mapping, so a frame whose map fails is not tried again.
    inFlight_ = -1;
    platform::device::Readback* readback = readbacks_[frame % 2];
    const uint8_t* rgba = nullptr;
    if (platform::device::failed(readback->map(&rgba))) {
        failure_ = "cannot read back frame " + std::to_string(frame);
        return false;
    }
    // Inside capture this wait has already happened, so it returns at once. From finish, it is the
    // first wait for the last frame handed over.
    const bool written = waitForWriter();
    unmapWritten();
    if (!written) {
        // This read-back will not reach the writer, so its mapping is released here.
        readback->unmap();
        return false;
    }
    // The writer thread starts at the first handover, and again after stopWriter has joined it.
    if (!writer_.joinable()) writer_ = std::thread(&FrameCapture::writerLoop, this);
    {
        std::lock_guard<std::mutex> lock(writerMutex_);
        handedOver_ = rgba;
        mappedForWriter_ = readback;
        handedOverFrame_ = frame;
    }
    writerChanged_.notify_all();
    return true;
}

bool FrameCapture::writeFrame(long frame, const uint8_t* rgba) {
    if (toFolder_) {
        std::string file = framePath(frame);
        if (platform::file::isInputFile(file)) {
            failure_ = file + " is a file the show reads; it would be overwritten";
            return false;
        }
        // A FIFO named like a frame would hold the capture until something reads it.
        struct stat info;
        // stat does not open the file, so a FIFO is detected without blocking; writing into it
        // would block.
        if (stat(file.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
            failure_ = file + ": is a FIFO or socket, not a frame file; nothing is written into it";
            return false;
        }
        if (platform::image::writePng(file.c_str(), settings_.width, settings_.height, rgba, 0, &failure_) <
            0)
            return false;
    } else if (!encoder_.writeFrame(rgba, &failure_)) {
        return false;
    }
    // Set from the frame number rather than incremented, so frames_ is the count of frames 0 to
    // `frame`. This holds because frames are written in order from 0.
    frames_ = frame + 1;
    reportProgress(frame, false);
    return true;
}

void FrameCapture::reportProgress(long frame, bool last) {
    auto now = std::chrono::steady_clock::now();
    // Reports at most every 500 ms, except for the last report, which always prints.
    if (!last && now - lastReport_ < std::chrono::milliseconds(500)) return;
    lastReport_ = now;
    double elapsed = std::chrono::duration<double>(now - started_).count();
    // The rate counts every frame since open. For example, frame 299 at 10 s gives 30 frames/s.
    double rate = elapsed > 0.0 ? (frame + 1) / elapsed : 0.0;
    double showTime = settings_.startSeconds + static_cast<double>(frame) / settings_.framesPerSecond;
    // Worked example: start 12 s, 60 fps, frame 120 gives a show time of 14 s. With an end of 20
    // s, that leaves 360 frames, which at 30 frames/s is 12 s, shown as "0:12".
    double framesLeft = (settings_.endSeconds - showTime) * settings_.framesPerSecond;
    double left = rate > 0.0 && framesLeft > 0.0 ? framesLeft / rate : 0.0;
    // Short enough for one line of an 80-column terminal; the spaces cover a longer line before it.
    const long secondsLeft = static_cast<long>(left + 0.5);
    // The carriage return rewrites the same line each time; only the last report ends it with a
    // newline.
    platform::text::fprintfC(stderr, "\rcapture: frame %ld/%ld  %.1f s  %.1f frames/s  %ld:%02ld left   %s",
                             frame + 1, settings_.frameCount, showTime, rate, secondsLeft / 60,
                             secondsLeft % 60, last ? "\n" : "");
    std::fflush(stderr);
}

bool FrameCapture::keepVideo(std::string* error) {
    // The encoder finishes the file from the frames it has; that may take longer than a quit allows.
    platform::quit::extendDeadline(kFinishSeconds);
    // If the encoder cannot finish the file, the temporary file is discarded. Otherwise it is
    // committed under the target's name.
    if (!encoder_.close(error)) {
        pending_.discard();
        return false;
    }
    return pending_.commit(error);
}

void FrameCapture::removeWrittenFrames() {
    // Unlinks frames 0 to frames_ - 1 only. rmdir fails, leaving the folder, when it still holds
    // other files.
    for (long frame = 0; frame < frames_; ++frame) unlink(framePath(frame).c_str());
    if (madeFolder_) rmdir(settings_.path.c_str());
}

int FrameCapture::finish(Ending ending, int signal, bool keepPartial) {
    // The last frame drawn is still on its way: a complete capture writes it (a failed write makes it a
    // failed capture); one that did not complete leaves it, as it would a frame not yet drawn.
    if (ending == Ending::Complete && (!writeInFlight() || !waitForWriter())) ending = Ending::Failed;
    stopWriter();  // after the frame handed over is written, so its read-back can be released
    releaseReadbacks();
    // Ends the progress line with a final report for the last frame written.
    if (frames_ > 0) reportProgress(frames_ - 1, true);
    const char* target = settings_.path.c_str();
    std::string error;
    if (ending == Ending::Complete) {
        // Only a video needs finishing: the encoder is closed, then the temporary file is
        // committed. The frames of a folder capture are already in place.
        if (!toFolder_ && (!encoder_.close(&error) || !pending_.commit(&error))) {
            pending_.discard();
            std::fprintf(stderr, "*** error: %s; nothing written\n", error.c_str());
            return -1;
        }
        std::printf("capture written to %s (%ld frames)\n", target, frames_);
        return 0;
    }

    const bool interrupted = ending == Ending::Interrupted;
    // The shell convention: SIGINT (2) gives 130. A failed capture gives -1.
    const int status = interrupted ? 128 + signal : -1;
    const std::string what = interrupted ? "capture interrupted by " + platform::quit::signalName(signal)
                                         : "*** error: capture stopped: " + failure_;
    if (keepPartial && frames_ > 0) {
        if (interrupted && !toFolder_)
            std::fprintf(
                stderr,
                "capture: finishing the video of the %ld frames written (a second %s stops at once)\n",
                frames_, platform::quit::signalName(signal).c_str());
        // Folder frames are already in their files. A video is kept only if the encoder finishes
        // it and the commit succeeds.
        if (toFolder_ || keepVideo(&error)) {
            std::fprintf(stderr, "%s; %s holds the first %ld frames\n", what.c_str(), target, frames_);
        } else {
            std::fprintf(stderr, "%s; the %ld frames written could not be kept: %s\n", what.c_str(), frames_,
                         error.c_str());
        }
        return status;
    }
    if (toFolder_) {
        removeWrittenFrames();
        std::fprintf(stderr, "%s; the %ld frames it wrote are removed from %s (--keep-partial keeps them)\n",
                     what.c_str(), frames_, target);
    } else {
        // The encoder is abandoned, not closed, so no file is finished, and then the temporary
        // file is discarded.
        encoder_.abandon();
        pending_.discard();
        if (frames_ > 0)
            std::fprintf(stderr,
                         "%s; nothing is left under %s (--keep-partial keeps the %ld frames written)\n",
                         what.c_str(), target, frames_);
        else
            std::fprintf(stderr, "%s; nothing is left under %s\n", what.c_str(), target);
    }
    return status;
}

}  // namespace app
