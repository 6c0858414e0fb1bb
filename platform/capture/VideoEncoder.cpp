// The ffmpeg pipe: frames go to the encoder's standard input, never through temporary files.
#include "platform/capture/VideoEncoder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/capture/Yuv420.h"
#include "platform/quit/QuitRequest.h"
#include "platform/text/CNumbers.h"

namespace platform::capture {
namespace {

constexpr int kPipeBytes = 1 << 20;

std::vector<std::string> encoderArguments(const VideoSettings& s) {
    // The frames arrive as YUV 4:2:0 (Yuv420.h), so the encoder takes them as they are.
    std::vector<std::string> args = {
        "ffmpeg",
        "-hide_banner",
        "-loglevel",
        "error",
        "-y",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "yuv420p",
        "-s",
        std::to_string(s.width) + "x" + std::to_string(s.height),
        "-r",
        std::to_string(s.framesPerSecond),
        "-i",
        "pipe:0",
    };
    // Files are named in their file: form, so that no name is read as a protocol, a URL or an option.
    if (!s.audioPath.empty()) {
        char start[32];
        text::snprintfC(start, sizeof start, "%f", s.audioStartSeconds);
        args.insert(args.end(), {"-ss", start, "-i", "file:" + s.audioPath, "-map", "0:v", "-map", "1:a",
                                 "-c:a", "aac", "-b:a", "192k", "-shortest"});
    }
    // The fastest x264 preset: a third of the CPU time of "veryfast" on the show's frames, which matters
    // when the encoder shares the cores with a software rasteriser; at the same quality target (CRF 18,
    // about 51 dB against the rendered frames) the file is larger, not worse.
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p",
                             "-movflags", "+faststart", "file:" + s.outputPath});
    return args;
}

}  // namespace

std::string encoderCommandLine(const VideoSettings& settings) {
    std::string line;
    for (const std::string& arg : encoderArguments(settings)) {
        if (!line.empty()) line += ' ';
        line += arg;
    }
    return line;
}

VideoEncoder::~VideoEncoder() {
    abandon();
}

bool VideoEncoder::open(const VideoSettings& settings, std::string* error) {
    if (settings.width == 0 || settings.height == 0 || settings.framesPerSecond == 0) {
        *error = "video capture needs a frame size and a frame rate";
        return false;
    }
    settings_ = settings;
    std::vector<std::string> args = encoderArguments(settings);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int fds[2];
    int status[2];  // closes on a successful exec; carries errno when exec fails
    if (pipe(fds) != 0 || pipe2(status, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
        return false;
    }
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
        ::close(fds[0]), ::close(fds[1]), ::close(status[0]), ::close(status[1]);
        return false;
    }
    if (child == 0) {
        // A process group of its own, so a Ctrl-C meant for the show does not cut the video short; and it
        // dies with the show, so it never runs on after a crash.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        dup2(fds[0], STDIN_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        execvp(argv[0], argv.data());
        int code = errno;
        (void)!write(status[1], &code, sizeof code);
        _exit(127);
    }
    ::close(fds[0]);
    ::close(status[1]);
    int execError = 0;
    ssize_t got = read(status[0], &execError, sizeof execError);
    ::close(status[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        ::close(fds[1]);
        waitpid(child, nullptr, 0);
        *error = std::string("cannot run ffmpeg (") + std::strerror(execError) +
                 "); install it with: apt-get install ffmpeg";
        return false;
    }
    // A vanished encoder must show up as a failed write, not kill the show.
    signal(SIGPIPE, SIG_IGN);
    // Frames are written without blocking, so that a stalled encoder cannot hold off a quit request.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    // A pipe of the largest size the system allows by default (1 MiB) takes most of a frame at once: a
    // third less of both sides' time in the kernel than the 64 KiB one. Where it is refused, the pipe
    // stays as it was.
    fcntl(fds[1], F_SETPIPE_SZ, kPipeBytes);
    child_ = child;
    pipe_ = fds[1];
    framesWritten_ = 0;
    frame_.resize(yuv420Bytes(settings.width, settings.height));
    quit::setEmergencyChild(child);
    return true;
}

bool VideoEncoder::writeFrame(const uint8_t* rgba, std::string* error) {
    if (pipe_ < 0) {
        *error = "the video encoder is not running";
        return false;
    }
    rgbaToYuv420(rgba, settings_.width, settings_.height, frame_.data());
    size_t remaining = frame_.size();
    const uint8_t* cursor = frame_.data();
    int idleWaits = 0;  // waits in a row in which the encoder took nothing
    while (remaining > 0) {
        // A quit request stops before a frame, or within a few waits when the encoder has stalled inside
        // one; a frame the encoder keeps taking is finished, so a kept video ends on a whole frame.
        if (quit::requestedSignal() != 0 && (cursor == frame_.data() || idleWaits >= 3)) {
            *error = "interrupted by " + quit::signalName(quit::requestedSignal());
            return false;
        }
        ssize_t written = write(pipe_, cursor, remaining);
        if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd waits[2] = {{pipe_, POLLOUT, 0}, {quit::wakeDescriptor(), POLLIN, 0}};
            int ready = poll(waits, quit::requestedSignal() != 0 ? 1 : 2, 100);
            idleWaits = ready > 0 && (waits[0].revents & (POLLOUT | POLLERR | POLLHUP)) ? 0 : idleWaits + 1;
            continue;
        }
        idleWaits = 0;
        if (written <= 0) {
            *error = std::string("the video encoder stopped taking frames (") +
                     (written < 0 ? std::strerror(errno) : "no progress") + ")";
            return false;
        }
        cursor += written;
        remaining -= static_cast<size_t>(written);
    }
    ++framesWritten_;
    return true;
}

bool VideoEncoder::close(std::string* error) {
    if (child_ < 0) return true;
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    quit::setEmergencyChild(0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    *error = "ffmpeg could not write " + (settings_.name.empty() ? settings_.outputPath : settings_.name) +
             " (exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return false;
}

void VideoEncoder::abandon() {
    if (child_ < 0) return;
    kill(child_, SIGKILL);
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    quit::setEmergencyChild(0);
}

}  // namespace platform::capture
