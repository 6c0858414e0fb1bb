// Capture of the rendered show: every frame read back from the back buffer into a video (with the
// music) or into numbered PNG files, with a progress line on standard error. Nothing is left half-written
// under the target's name: a video goes to a temporary file beside it until it is complete, a frame file
// is renamed into place once written, and a capture that does not complete removes what it wrote unless
// asked to keep it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/capture/VideoEncoder.h"
#include "platform/device/Resource.h"
#include "platform/file/OutputFile.h"

namespace app {

struct CaptureSettings {
    std::string path;    // absolute: a video file, or a folder for "frame_000000.png" and on
    uint32_t width = 0;  // frame size
    uint32_t height = 0;
    uint32_t framesPerSecond = 60;
    std::string musicPath;  // the music muxed into a video; it must not be the target
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    long frameCount = 0;  // frames the complete capture holds
    // The read-back of each frame overlaps the drawing of the next (the frame is written one frame
    // later); false reads each frame back and writes it at once, waiting for it.
    bool overlap = true;
};

class FrameCapture {
  public:
    enum class Opened {
        Ok,
        Refused,  // the target cannot be used (it is a file the show reads, or not a regular file)
        Failed,   // the capture could not start (the encoder, the folder)
    };
    // How the frame loop ended for the capture.
    enum class Ending { Complete, Failed, Interrupted };

    // Starts the capture. A folder is made if needed, and frames beyond the new count left there by an
    // earlier capture are removed (with a line saying so). `error` says why when the result is not Ok.
    Opened open(const CaptureSettings& settings, std::string* error);
    // Takes the back buffer as frame `frame`: starts its read-back and writes the frame before it, whose
    // read-back has landed meanwhile (or, without overlap, reads and writes this one). False when a frame
    // cannot be read or written; the reason is kept for finish.
    bool capture(long frame);
    // Ends the capture and says how on standard output (complete) or standard error. A complete capture
    // is put in place. An interrupted or failed one is removed unless `keepPartial`; a kept video is
    // finished by the encoder first. Returns the program's status: 0 complete, -1 failed, 128 + the signal
    // when interrupted by `signal`.
    int finish(Ending ending, int signal, bool keepPartial);

    ~FrameCapture();

  private:
    // Hands the frame whose read-back is in flight, if any, to the writer thread.
    bool writeInFlight();
    // Waits until the writer has written the frame handed to it; false if that write failed.
    bool waitForWriter();
    // Once the writer is done with it, gives the read-back it wrote from back to the device.
    void unmapWritten();
    void stopWriter();
    void writerLoop();
    bool writeFrame(long frame, const uint8_t* rgba);
    void releaseReadbacks();
    void reportProgress(long frame, bool last);
    bool keepVideo(std::string* error);
    void removeWrittenFrames();
    std::string framePath(long frame) const;

    CaptureSettings settings_;
    bool toFolder_ = false;
    bool madeFolder_ = false;              // the folder did not exist before this capture
    platform::file::PendingFile pending_;  // the video under its temporary name
    platform::capture::VideoEncoder encoder_;
    platform::device::Readback* readbacks_[2] = {nullptr, nullptr};  // frame n lands in n % 2
    long inFlight_ = -1;   // the frame whose read-back is started and not yet written; -1: none
    long frames_ = 0;      // frames written so far
    std::string failure_;  // why the last capture call failed
    // The writer thread writes one frame while the next is drawn: writing blocks until the encoder has
    // taken the frame, and the rasteriser's threads would sit idle meanwhile.
    std::thread writer_;
    std::mutex writerMutex_;
    std::condition_variable writerChanged_;
    // The writer reads the frame where the device mapped it, so it is not copied again; the read-back
    // stays mapped until the writer is done and the drawing thread unmaps it.
    const uint8_t* handedOver_ = nullptr;
    platform::device::Readback* mappedForWriter_ = nullptr;
    long handedOverFrame_ = -1;  // its number while the writer has it; -1: the writer is idle
    bool writeFailed_ = false;
    bool stopWriter_ = false;
    std::chrono::steady_clock::time_point started_, lastReport_;
};

}  // namespace app
