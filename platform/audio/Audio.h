// The music library the engine calls: set up the output, open streams by handle, update, free.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/MusicStream.h"

namespace platform::audio {

// In the program's order: init, openStream (0: no music), start, play through the stream's Channel,
// update once per frame, then freeStream and shutdown. Capture calls useManualClock on the stream and
// muxes samples().

using StreamHandle = uint32_t;  // 0 is never a stream

enum class Output {
    Device,  // play through the audio device when there is one
    Silent,  // never touch audio hardware (headless runs, capture): streams run on the monotonic clock
};

// Sets up audio output. Without any audio device this still succeeds and every stream plays silently
// on the monotonic clock (a line on standard error says so). False only when already set up.
bool init(Output output = Output::Device);

// Decodes the whole file; 0 when it cannot be opened or decoded (a line on standard error names the
// file and the cause) or when init has not run. A file prefetched under the same path is taken from the
// prefetch (waiting for it to finish) instead of being decoded again.
StreamHandle openStream(const std::string& path);

// Starts decoding a file on a worker thread, so that start-up can go on meanwhile; the next openStream
// of the same path takes the result. Needs no init. A second prefetch replaces the first (after waiting
// for it); shutdown, or the program's end, waits for one that was never opened.
void prefetchStream(const std::string& path);

// The stream behind a handle; nullptr for 0 and for handles already freed.
MusicStream* stream(StreamHandle handle);

bool start();   // output is running; streams sound while they play
bool update();  // once per frame; the whole stream is in memory, so nothing needs feeding
bool freeStream(StreamHandle handle);
void shutdown();  // frees every stream left open and releases the output

// How streams are played: "device" for an audio device, "silent" when there is none.
const char* outputName();

}  // namespace platform::audio
