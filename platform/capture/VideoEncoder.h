// Video capture: raw frames piped into the ffmpeg program, which encodes them with the music.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform::capture {

struct VideoSettings {
    std::string outputPath;  // the video file to write (the container follows its extension)
    uint32_t width = 0;      // frame size in pixels
    uint32_t height = 0;
    uint32_t framesPerSecond = 60;
    std::string audioPath;           // music to mux in; empty for a silent video
    double audioStartSeconds = 0.0;  // where in the music the first frame lies
};

// The command line that encodes `settings`, program name first; exposed for tests.
std::string encoderCommandLine(const VideoSettings& settings);

class VideoEncoder {
  public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts the encoder. False, with a sentence in `error`, when ffmpeg cannot be started.
    bool open(const VideoSettings& settings, std::string* error);
    // One frame of width x height RGBA8 pixels, top row first. False once the encoder has gone.
    bool writeFrame(const uint8_t* rgba);
    // Ends the stream and waits for the encoder. False, with `error`, when it did not finish cleanly.
    bool close(std::string* error);

    uint64_t framesWritten() const { return framesWritten_; }

  private:
    VideoSettings settings_;
    pid_t child_ = -1;  // the encoder process while it runs
    int pipe_ = -1;     // its standard input
    uint64_t framesWritten_ = 0;
};

}  // namespace platform::capture
