// The Web Audio side lives in Module.showAudio: the context, the decoded buffer, the playing source and
// where in the music the clock was anchored.
#include "platform/audio/WebAudioStream.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

// clang-format off
EM_JS(void, webAudioOpen, (const char* path, double fallbackSeconds), {
    const audio = Module.showAudio = { playing: false, offset: 0, startedAt: 0, buffer: null, done: false,
                                       failed: false, fallback: fallbackSeconds, rate: 44100 };
    // Stops the source that plays, if one does; a source plays once, so every start makes a new one.
    audio.silence = () => {
        if (!audio.source) return;
        audio.source.stop();
        audio.source = null;
    };
    const name = UTF8ToString(path);
    const fail = (why) => {
        audio.failed = true;
        audio.done = true;
        audio.error = why;
    };
    let bytes;
    try {
        // A read that throws, such as a missing file, marks the stream done and failed at once, so
        // both decoded() and failed() are already true when the constructor returns.
        bytes = FS.readFile(name);
    } catch (e) {
        fail(name + ": cannot open the music file");
        return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
        fail("this browser has no Web Audio");
        return;
    }
    audio.context = new Context();
    audio.rate = audio.context.sampleRate;
    audio.context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
        .then((buffer) => { audio.buffer = buffer; audio.rate = buffer.sampleRate; audio.done = true; },
              (e) => fail(name + ": cannot decode the music (" + e + ")"));
});

// Bit 1 means decoding has finished, with or without success, and bit 2 means it failed. A decode
// error gives 1 + 2 = 3, and a page with no stream object reports 2.
EM_JS(int, webAudioState, (), {
    const audio = Module.showAudio;
    return audio ? (audio.done ? 1 : 0) + (audio.failed ? 2 : 0) : 2;
});

// The length in seconds is the decoded buffer's duration. While decoding, or after a failure, it
// is the fallback length given to the constructor.
EM_JS(double, webAudioLength, (), {
    const audio = Module.showAudio;
    return audio && audio.buffer ? audio.buffer.duration : audio ? audio.fallback : 0;
});

EM_JS(int, webAudioRate, (), {
    return Module.showAudio ? Module.showAudio.rate : 44100;
});

// Seconds into the music being heard now: the context's clock less its output latency while playing;
// without audio, the page's clock.
EM_JS(double, webAudioSeconds, (), {
    const audio = Module.showAudio;
    if (!audio || !audio.playing) return audio ? audio.offset : 0;
    if (!audio.context || !audio.buffer) return audio.offset + (performance.now() / 1000 - audio.startedAt);
    const latency = audio.context.outputLatency || audio.context.baseLatency || 0;
    return Math.max(audio.offset, audio.context.currentTime - audio.startedAt - latency);
});

EM_JS(void, webAudioStart, (double offset), {
    const audio = Module.showAudio;
    if (!audio) return;
    audio.silence();
    audio.offset = offset;
    audio.playing = true;
    if (!audio.context || !audio.buffer) {
        // With no decoded buffer the show still advances: startedAt holds the page clock, and
        // webAudioSeconds adds the time since then to offset.
        audio.startedAt = performance.now() / 1000;
        return;
    }
    audio.context.resume();
    const source = audio.context.createBufferSource();
    source.buffer = audio.buffer;
    source.connect(audio.context.destination);
    audio.startedAt = audio.context.currentTime;
    source.start(audio.startedAt, Math.min(offset, audio.buffer.duration));
    audio.startedAt -= offset;
    audio.source = source;
});

// The offset kept here is what webAudioSeconds reports while not playing, and what play() later
// resumes from.
EM_JS(void, webAudioStop, (double offset), {
    const audio = Module.showAudio;
    if (!audio) return;
    audio.silence();
    audio.offset = offset;
    audio.playing = false;
});

EM_JS(int, webAudioPlaying, (), {
    return Module.showAudio && Module.showAudio.playing ? 1 : 0;
});
// clang-format on

}  // namespace

WebAudioStream::WebAudioStream(const std::string& path, double fallbackSeconds) {
    webAudioOpen(path.c_str(), fallbackSeconds);
}

WebAudioStream::~WebAudioStream() {
    // Stopping at offset 0 silences any playing source; the context and the Module.showAudio
    // object are left in place.
    webAudioStop(0.0);
}

bool WebAudioStream::decoded() const {
    return webAudioState() & 1;
}

bool WebAudioStream::failed() const {
    return webAudioState() & 2;
}

uint32_t WebAudioStream::rate() const {
    // The rate is clamped to at least 1, so bytesToSeconds never divides by zero.
    return uint32_t(std::max(1, webAudioRate()));
}

double WebAudioStream::seconds() const {
    if (manual_) return manualSeconds_;
    // While playing, the answer never goes back. If the audio clock reads 10.02 s and then 10.01 s
    // as the latency estimate shifts, the second call still returns 10.02 s.
    double now = std::min(webAudioSeconds(), webAudioLength());
    if (webAudioPlaying()) {
        now = std::max(now, last_);
        last_ = now;
    }
    return now;
}

uint64_t WebAudioStream::position() const {
    return secondsToBytes(float(seconds()));
}

uint64_t WebAudioStream::length() const {
    return secondsToBytes(float(webAudioLength()));
}

float WebAudioStream::bytesToSeconds(uint64_t bytes) const {
    return float(double(bytes / bytesPerFrame) / rate());
}

uint64_t WebAudioStream::secondsToBytes(float seconds) const {
    if (!(seconds > 0.0f)) return 0;
    // The frame count is rounded to the nearest frame. At 44100 Hz, 1.5 s gives 66150 frames,
    // which is 264600 bytes.
    return uint64_t(std::llround(double(seconds) * rate())) * bytesPerFrame;
}

bool WebAudioStream::setPosition(uint64_t bytes) {
    // A position equal to the length is accepted, since both sides are converted with the same
    // rate.
    if (bytes > length()) return false;
    const double to = bytesToSeconds(bytes);
    if (manual_) {
        manualSeconds_ = to;
        return true;
    }
    // Resetting the floor lets a seek backwards show at once instead of being held at the later
    // time.
    last_ = to;
    // A playing stream restarts its source from the new offset; a paused one only records the
    // offset for the next play().
    webAudioPlaying() ? webAudioStart(to) : webAudioStop(to);
    return true;
}

bool WebAudioStream::play(bool restart) {
    if (manual_) return true;
    // When paused, seconds() is the stored offset. Calling play while already playing replaces the
    // source with a new one at the current position.
    webAudioStart(restart ? 0.0 : seconds());
    return true;
}

bool WebAudioStream::pause() {
    if (manual_) return true;
    webAudioStop(seconds());
    return true;
}

ChannelState WebAudioStream::state() const {
    // A stream that is not playing counts as Paused if it holds any position and Stopped at zero.
    // A playing stream at or past the length reports Stopped, though the playing flag stays set.
    if (!webAudioPlaying()) return seconds() > 0.0 ? Paused : Stopped;
    return seconds() >= webAudioLength() ? Stopped : Playing;
}

void WebAudioStream::useManualClock(bool on) {
    // Switching on freezes the current audio position as the manual start. The music itself keeps
    // playing, and switching off reads the audio clock again.
    if (on && !manual_) manualSeconds_ = seconds();
    manual_ = on;
}

}  // namespace platform::audio
