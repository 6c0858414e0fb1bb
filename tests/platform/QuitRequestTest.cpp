// Quit requests by signal, in child processes of their own: a program that notices the request ends in
// order; one that hangs is ended within a second, its unfinished files removed and its child killed.
#include "platform/quit/QuitRequest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace quit = platform::quit;

struct Ended {
    int status = -1;  // exit status, or 128 + the signal that killed it
    long milliseconds = 0;
    std::string err;
};

// Runs `body` in a child process with the handlers installed and standard error in a file.
Ended runChild(const std::function<void()>& body) {
    char errName[] = "/tmp/quit_test_err_XXXXXX";
    int errFd = mkstemp(errName);
    auto started = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        dup2(errFd, STDERR_FILENO);
        quit::installHandlers("worker");
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Ended ended;
    ended.milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
            .count());
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(errName);
    std::ostringstream text;
    text << in.rdbuf();
    ended.err = text.str();
    close(errFd);
    unlink(errName);
    return ended;
}

TEST(QuitRequest, ANoticedRequestWakesThePollAndEndsInOrder) {
    Ended ended = runChild([] {
        if (quit::requestedSignal() != 0) _exit(1);
        raise(SIGINT);
        pollfd wake = {quit::wakeDescriptor(), POLLIN, 0};
        if (poll(&wake, 1, 5000) != 1 || quit::requestedSignal() != SIGINT) _exit(2);
        _exit(7);  // the program's own orderly ending
    });
    EXPECT_EQ(ended.status, 7) << ended.err;
    EXPECT_EQ(ended.err, "");
}

TEST(QuitRequest, AHangIsEndedWithinASecondRemovingFilesAndTheChild) {
    const std::string unfinished = "/tmp/quit_test_unfinished_" + std::to_string(getpid());
    std::ofstream(unfinished) << "half";
    Ended ended = runChild([&] {
        pid_t helper = fork();
        if (helper == 0) {
            pause();
            _exit(0);
        }
        quit::setEmergencyChild(helper);
        quit::addEmergencyFile(unfinished);
        raise(SIGTERM);
        for (;;) pause();  // never notices
    });
    EXPECT_EQ(ended.status, 143);
    EXPECT_LT(ended.milliseconds, 1000);
    EXPECT_EQ(ended.err,
              "\nworker: still running after SIGTERM; stopped at once, unfinished output removed\n");
    EXPECT_NE(access(unfinished.c_str(), F_OK), 0) << "the unfinished file is still there";
    unlink(unfinished.c_str());
}

TEST(QuitRequest, ASecondSignalEndsAtOnceAndALongerDeadlineIsKept) {
    Ended second = runChild([] {
        raise(SIGINT);
        raise(SIGINT);
        _exit(0);
    });
    EXPECT_EQ(second.status, 130);
    EXPECT_LT(second.milliseconds, 500);
    EXPECT_EQ(second.err,
              "\nworker: a second quit request after SIGINT; stopped at once, unfinished output removed\n");

    // An orderly ending that waits for a child may take longer once it asks for it.
    Ended waited = runChild([] {
        raise(SIGTERM);
        quit::extendDeadline(3.0);
        usleep(1'200'000);
        _exit(9);
    });
    EXPECT_EQ(waited.status, 9) << waited.err;
}

}  // namespace
