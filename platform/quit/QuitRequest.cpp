// Signal handlers that record a quit request, wake a poll, and end the process if it does not end itself.
#include "platform/quit/QuitRequest.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::quit {
namespace {

// Everything below is read by the signal handlers, so it is plain data written before it is marked used.
constexpr int kSlots = 8;
constexpr long kDeadlineNanoseconds = 750'000'000;  // well under a second from the first signal

volatile sig_atomic_t requested = 0;
volatile sig_atomic_t child = 0;
volatile sig_atomic_t slotUsed[kSlots] = {};
char emergencyFiles[kSlots][4096];
char programName[64] = "program";
int wakePipe[2] = {-1, -1};
timer_t deadlineTimer;
bool haveTimer = false;

void writeText(const char* text) {
    (void)!write(STDERR_FILENO, text, std::strlen(text));
}

const char* staticSignalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

// Only async-signal-safe calls from here on.
[[noreturn]] void endNow(int signal, const char* why) {
    if (child > 0) kill(child, SIGKILL);
    for (int i = 0; i < kSlots; ++i)
        if (slotUsed[i]) unlink(emergencyFiles[i]);
    writeText("\n");
    writeText(programName);
    writeText(": ");
    writeText(why);
    writeText(" after ");
    writeText(staticSignalName(signal));
    writeText("; stopped at once, unfinished output removed\n");
    _exit(128 + signal);
}

void armDeadline(long nanoseconds) {
    if (!haveTimer) return;
    itimerspec deadline{};
    deadline.it_value.tv_sec = nanoseconds / 1'000'000'000;
    deadline.it_value.tv_nsec = nanoseconds % 1'000'000'000;
    timer_settime(deadlineTimer, 0, &deadline, nullptr);
}

void onQuitSignal(int signal) {
    int savedErrno = errno;
    if (requested != 0) endNow(requested, "a second quit request");
    requested = signal;
    char byte = 1;
    (void)!write(wakePipe[1], &byte, 1);
    armDeadline(kDeadlineNanoseconds);
    errno = savedErrno;
}

void onDeadline(int) {
    endNow(requested ? static_cast<int>(requested) : SIGTERM, "still running");
}

}  // namespace

void installHandlers(const char* program) {
    std::strncpy(programName, program, sizeof programName - 1);
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;

    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    haveTimer = haveTimer || timer_create(CLOCK_MONOTONIC, &event, &deadlineTimer) == 0;

    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // One handler at a time: a second signal waits until the first has been recorded.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGALRM);
    // Interrupted system calls resume: code that waits polls the wake descriptor instead.
    action.sa_flags = SA_RESTART;
    action.sa_handler = onQuitSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = onDeadline;
    sigaction(SIGALRM, &action, nullptr);
}

int requestedSignal() {
    return requested;
}

int wakeDescriptor() {
    return wakePipe[0];
}

void extendDeadline(double seconds) {
    if (requested != 0) armDeadline(static_cast<long>(seconds * 1e9));
}

int addEmergencyFile(const std::string& path) {
    if (path.size() >= sizeof emergencyFiles[0]) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (slotUsed[i]) continue;
        std::memcpy(emergencyFiles[i], path.c_str(), path.size() + 1);
        slotUsed[i] = 1;
        return i;
    }
    return -1;
}

void removeEmergencyFile(int slot) {
    if (slot >= 0 && slot < kSlots) slotUsed[slot] = 0;
}

void setEmergencyChild(pid_t pid) {
    child = pid;
}

std::string signalName(int signal) {
    if (signal == SIGINT || signal == SIGTERM) return staticSignalName(signal);
    return "signal " + std::to_string(signal);
}

}  // namespace platform::quit
