// The handle table of open streams and the SDL audio subsystem behind them.
#include "platform/audio/Audio.h"

#include <SDL.h>

#include <cstdio>
#include <map>
#include <memory>
#include <thread>

namespace platform::audio {
namespace {

// The library's state, from init to shutdown; main thread only.
struct Library {
    // Set by init even for silent output; openStream refuses to run and init refuses a second time
    // while it holds.
    bool ready = false;
    bool haveOutput = false;  // the SDL audio subsystem came up
    // Starts at 1 because 0 means no stream.
    StreamHandle nextHandle = 1;
    std::map<StreamHandle, std::unique_ptr<MusicStream>> streams;
};
Library library;

// A decode started ahead of its openStream, on a thread of its own that touches nothing else.
struct Prefetch {
    std::string path;
    Pcm pcm;
    std::string error;
    bool ok = false;
    std::thread worker;

    ~Prefetch() { finish(); }
    void finish() {
        if (worker.joinable()) worker.join();
    }
};
std::unique_ptr<Prefetch> prefetch;

}  // namespace

void prefetchStream(const std::string& path) {
    // Destroying the old Prefetch joins its thread first; a std::thread destroyed while joinable
    // would end the program.
    prefetch.reset();
    prefetch = std::make_unique<Prefetch>();
    Prefetch* p = prefetch.get();
    p->path = path;
    // The raw pointer stays valid for the thread's life, because the Prefetch is only destroyed
    // through finish, which joins it.
    p->worker = std::thread([p] { p->ok = decodeMp3(p->path, &p->pcm, &p->error); });
}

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
    bool decoded = false;
    // Only an exact path match takes the prefetch; any other path is decoded here and the prefetch
    // stays for later.
    if (prefetch && prefetch->path == path) {
        // Joined before the move, so the worker is no longer writing pcm or error.
        prefetch->finish();
        pcm = std::move(prefetch->pcm);
        error = std::move(prefetch->error);
        decoded = prefetch->ok;
        prefetch.reset();
    } else {
        decoded = decodeMp3(path, &pcm, &error);
    }
    if (!decoded) {
        std::fprintf(stderr, "audio: %s\n", error.c_str());
        return 0;
    }
    StreamHandle handle = library.nextHandle++;
    // After handle 4294967295 the counter wraps to 0, which is skipped, so the next handle is 1
    // again.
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
    // Before the ready check, so a prefetch made without init is still joined here.
    prefetch.reset();
    if (!library.ready) return;
    library.streams.clear();
    if (library.haveOutput) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A fresh Library clears ready and resets the handle counter, so init can run again.
    library = Library{};
}

const char* outputName() {
    return library.haveOutput ? "device" : "silent";
}

}  // namespace platform::audio
