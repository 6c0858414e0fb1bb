// The handle table of open streams and the SDL audio subsystem behind them.
#include "platform/audio/Audio.h"

#include <SDL.h>

#include <cstdio>
#include <map>
#include <memory>

namespace platform::audio {
namespace {

// The library's state, from init to shutdown; main thread only.
struct Library {
    bool ready = false;
    bool haveOutput = false;  // the SDL audio subsystem came up
    StreamHandle nextHandle = 1;
    std::map<StreamHandle, std::unique_ptr<MusicStream>> streams;
};
Library library;

}  // namespace

bool init(Output output) {
    if (library.ready) return false;
    library.ready = true;
    if (output == Output::Silent) return true;
    library.haveOutput = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!library.haveOutput)
        std::fprintf(stderr, "audio: no audio device (%s); the music plays silently\n", SDL_GetError());
    return true;
}

StreamHandle openStream(const std::string& path) {
    if (!library.ready) {
        std::fprintf(stderr, "audio: \"%s\": audio is not set up\n", path.c_str());
        return 0;
    }
    Pcm pcm;
    std::string error;
    if (!decodeMp3(path, &pcm, &error)) {
        std::fprintf(stderr, "audio: %s\n", error.c_str());
        return 0;
    }
    StreamHandle handle = library.nextHandle++;
    if (library.nextHandle == 0) library.nextHandle = 1;
    library.streams[handle] = std::make_unique<MusicStream>(std::move(pcm), library.haveOutput);
    return handle;
}

MusicStream* stream(StreamHandle handle) {
    auto it = library.streams.find(handle);
    return it == library.streams.end() ? nullptr : it->second.get();
}

bool start() {
    return library.ready;
}

bool update() {
    return library.ready;
}

bool freeStream(StreamHandle handle) {
    return library.streams.erase(handle) > 0;
}

void shutdown() {
    if (!library.ready) return;
    library.streams.clear();
    if (library.haveOutput) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    library = Library{};
}

const char* outputName() {
    return library.haveOutput ? "device" : "silent";
}

}  // namespace platform::audio
