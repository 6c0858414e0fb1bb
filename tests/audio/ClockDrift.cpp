// Measures how the stream's clock keeps to the audio device over a minute: prints, every ten seconds,
// the clock against the frames the device has taken and against the monotonic clock.
//   audio_clock_drift [seconds]    (SDL_AUDIODRIVER picks the device; dummy when unset)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/audio/Audio.h"
#include "tests/audio/Mp3Fixture.h"

int main(int argc, char** argv) {
    namespace audio = platform::audio;
    using Clock = std::chrono::steady_clock;
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    if (seconds <= 0) seconds = 60;
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const uint32_t rate = 44100;
    std::string path = audiotest::makeMp3("drift", rate, 2, rate * (seconds + 5));
    audio::init();
    audio::StreamHandle handle = audio::openStream(path);
    if (!handle) return 1;
    audio::MusicStream& s = *audio::stream(handle);
    std::printf("driver %s, output %s\n", getenv("SDL_AUDIODRIVER"), s.hasDevice() ? "device" : "silent");

    s.play(false);
    Clock::time_point begin = Clock::now();
    double firstLag = 0.0;
    for (int i = 1; i <= seconds * 10; ++i) {
        std::this_thread::sleep_until(begin + std::chrono::milliseconds(100 * i));
        double wall = std::chrono::duration<double>(Clock::now() - begin).count();
        double clock = static_cast<double>(s.position() / 4) / rate;
        double taken = static_cast<double>(s.framesTaken()) / rate;
        double lag = (taken - clock) * 1000.0;
        if (i == 10) firstLag = lag;
        if (i % 100 == 0)
            std::printf("t %5.1f s  clock %8.4f s  device lead %7.2f ms  clock - monotonic %+8.2f ms\n", wall,
                        clock, lag, (clock - wall) * 1000.0);
    }
    double clock = static_cast<double>(s.position() / 4) / rate;
    double lag = (static_cast<double>(s.framesTaken()) / rate - clock) * 1000.0;
    std::printf("drift against the device from 1 s to %d s: %+.2f ms\n", seconds, firstLag - lag);
    audio::shutdown();
    return 0;
}
