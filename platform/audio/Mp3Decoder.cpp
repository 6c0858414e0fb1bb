// Whole-file MP3 decoding with libmpg123: forced stereo 16-bit output, gapless, exact length.
#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/file/InputFile.h"

namespace platform::audio {
namespace {

struct HandleDeleter {
    void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// Closes the music file after the decoder is done with it.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

  private:
    int fd_;
};

bool fail(std::string* error, const std::string& path, const std::string& cause) {
    if (error) *error = "\"" + path + "\": " + cause;
    return false;
}

}  // namespace

bool decodeMp3(const std::string& path, Pcm* out, std::string* error) {
    // Only a regular file within the cap: a FIFO or device in the music's place can neither hang nor
    // exhaust the program. mpg123 reads from the descriptor opened here.
    file::InputResult input;
    int fd = file::openInput(path, file::kMusicFile, &input);
    if (fd < 0) {
        if (error) *error = "\"" + path + "\"" + input.error.substr(path.size());
        return false;
    }
    Descriptor descriptor(fd);

    int err = MPG123_OK;
    Handle mh(mpg123_new(nullptr, &err));
    if (!mh) return fail(error, path, std::string("decoder: ") + mpg123_plain_strerror(err));
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);

    // Forced 16-bit stereo at any rate the stream has.
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_fd(mh.get(), fd) != MPG123_OK)
        return fail(error, path, std::string("not an MP3 file: ") + mpg123_strerror(mh.get()));
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return fail(error, path, std::string("no MP3 audio found: ") + mpg123_strerror(mh.get()));
    if (channels != 2 || encoding != MPG123_ENC_SIGNED_16)
        return fail(error, path, "the decoder cannot give 16-bit stereo output");

    Pcm pcm;
    pcm.rate = static_cast<uint32_t>(rate);
    off_t expected = mpg123_length(mh.get());  // in frames; a guess until the whole file is read
    if (expected > 0) pcm.samples.reserve(static_cast<size_t>(expected) * 2);

    std::vector<int16_t> block(32 * 1024);
    for (;;) {
        size_t got = 0;
        err = mpg123_read(mh.get(), reinterpret_cast<unsigned char*>(block.data()),
                          block.size() * sizeof(int16_t), &got);
        pcm.samples.insert(pcm.samples.end(), block.begin(), block.begin() + got / sizeof(int16_t));
        if (err == MPG123_DONE) break;
        if (err == MPG123_NEW_FORMAT) continue;
        if (err != MPG123_OK) {
            // Damage part way through: keep what was decoded, as a player would.
            if (pcm.samples.empty())
                return fail(error, path, std::string("cannot decode: ") + mpg123_strerror(mh.get()));
            std::fprintf(stderr, "audio: \"%s\": decoding stopped early: %s\n", path.c_str(),
                         mpg123_strerror(mh.get()));
            break;
        }
    }
    pcm.samples.resize(pcm.samples.size() / 2 * 2);  // whole frames only
    if (pcm.samples.empty()) return fail(error, path, "holds no audio");
    *out = std::move(pcm);
    return true;
}

}  // namespace platform::audio
