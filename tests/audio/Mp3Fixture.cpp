// Writes a tone as a 16-bit WAV and encodes it with lame.
#include "tests/audio/Mp3Fixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace audiotest {
namespace {

// Appends v little-endian, lowest byte first, as WAV headers store it: 16 becomes 10 00 00 00.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

// A folder of this process's own, so test files never land in the working folder; removed at exit.
struct TempFolder {
    // The process id in the name gives each test process a folder of its own.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("show_audio_" + std::to_string(getpid()));
    TempFolder() { std::filesystem::create_directories(dir); }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

std::string folder() {
    // Created on the first call; as a function-local static it is destroyed at program exit, which
    // removes the folder with every file written into it.
    static const TempFolder temp;
    return temp.dir.string() + "/";
}

}  // namespace

std::string tempPath(const std::string& name) {
    return folder() + name;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string makeMp3(const std::string& name, uint32_t rate, int channels, uint32_t frames) {
    std::string data;
    // Interleaved samples at half amplitude: channel c sounds at 440 + 220c Hz, so stereo is 440
    // Hz left and 660 Hz right, and frame i falls at time i / rate.
    for (uint32_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            double v = 0.5 * std::sin(2.0 * 3.14159265358979 * (440.0 + 220.0 * c) * t);
            // The signed sample is stored through uint16_t, keeping its two's-complement bits for
            // put16.
            put16(data, static_cast<uint16_t>(static_cast<int16_t>(v * 32767.0)));
        }
    }
    std::string wav = "RIFF";
    // The RIFF size counts everything after this field: 4 for "WAVE", 8 for the fmt header, 16 for
    // its body and 8 for the data header, plus the samples.
    put32(wav, 36 + static_cast<uint32_t>(data.size()));
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);  // PCM
    put16(wav, static_cast<uint16_t>(channels));
    put32(wav, rate);
    // Byte rate, then block align: at 44100 Hz in stereo these are 176400 and 4.
    put32(wav, rate * channels * 2);
    put16(wav, static_cast<uint16_t>(channels * 2));
    put16(wav, 16);
    wav += "data";
    put32(wav, static_cast<uint32_t>(data.size()));
    wav += data;

    std::string wavPath = writeFile(name + ".wav", wav);
    std::string mp3Path = folder() + name + ".mp3";
    // Each path is single-quoted for the shell; lame encodes at 128 kbit/s.
    std::string command = "lame --quiet -b 128 '" + wavPath + "' '" + mp3Path + "'";
    // A nonzero exit status, including lame being absent, yields the empty path that callers test
    // for.
    if (std::system(command.c_str()) != 0) return "";
    return mp3Path;
}

}  // namespace audiotest
