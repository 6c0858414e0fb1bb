// Video capture: raw frames piped into the ffmpeg program, which encodes them with the music. The encoder
// runs in a process group of its own and is killed by the quit handlers if the show is ended at once.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::capture {

struct VideoSettings {
    std::string outputPath;  // the video file to write, a local path (the container follows its extension)
    std::string name;        // how messages name the video; empty: outputPath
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
    ~VideoEncoder();  // abandons an encoder that was not closed
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts the encoder. False, with a sentence in `error`, when ffmpeg cannot be started.
    bool open(const VideoSettings& settings, std::string* error);
    // One frame of width x height RGBA8 pixels, top row first, sent as YUV 4:2:0. False, with `error`,
    // once the encoder has gone, or when a quit is requested while the encoder does not take the frame.
    bool writeFrame(const uint8_t* rgba, std::string* error);
    // Ends the stream and waits for the encoder. False, with `error`, when it did not finish cleanly.
    bool close(std::string* error);
    // Kills the encoder without waiting for it to finish the file.
    void abandon();

    uint64_t framesWritten() const { return framesWritten_; }

  private:
    VideoSettings settings_;
    pid_t child_ = -1;  // the encoder process while it runs
    int pipe_ = -1;     // its standard input
    uint64_t framesWritten_ = 0;
    std::vector<uint8_t> frame_;  // the frame being written, converted
};

}  // namespace platform::capture
