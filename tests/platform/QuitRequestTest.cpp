// Quit requests by signal, in child processes of their own: a program that notices the request ends in
// order; one that hangs is ended within a second, its unfinished files removed and its child killed.
// Times are measured from the signal, and bounded with a margin for a machine busy with other work; no
// wait is without a limit, so a broken deadline fails instead of hanging the suite.
#include "platform/quit/QuitRequest.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace quit = platform::quit;

using Clock = std::chrono::steady_clock;

// How long any process here may take to end before it is killed and the test fails: far beyond every
// deadline under test, so only a deadline that never fires reaches it.
constexpr auto kNoLongerThan = std::chrono::seconds(20);

// Waits for a child of this process to end; -1 when it was still running at the limit (it is then
// killed), otherwise its exit status or 128 + the signal that ended it.
int waitWithLimit(pid_t child, Clock::time_point limit) {
    int status = 0;
    for (;;) {
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (ended < 0) return -1;
        if (Clock::now() > limit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

struct Ended {
    int status = -1;        // exit status, or 128 + the signal that killed it; -1: killed at the limit
    long milliseconds = 0;  // from the signal the child raised (or from its start) to its end
    std::string err;
};

// Runs `body` in a child process with the handlers installed and standard error in a file. A body that
// calls markSignal() just before raising a signal has its time measured from there, so that a slow fork
// on a busy machine does not count.
int markFd = -1;
void markSignal() {
    const auto now = Clock::now().time_since_epoch().count();
    if (write(markFd, &now, sizeof now) != sizeof now) _exit(99);
}

Ended runChild(const std::function<void()>& body) {
    char errName[] = "/tmp/quit_test_err_XXXXXX";
    int errFd = mkstemp(errName);
    int marks[2];
    EXPECT_EQ(pipe(marks), 0);
    auto started = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        close(marks[0]);
        markFd = marks[1];
        dup2(errFd, STDERR_FILENO);
        quit::installHandlers("worker");
        body();
        _exit(0);
    }
    close(marks[1]);
    Ended ended;
    ended.status = waitWithLimit(child, started + kNoLongerThan);
    const auto finished = Clock::now();
    Clock::rep signalled = 0;
    if (read(marks[0], &signalled, sizeof signalled) == sizeof signalled)
        started = Clock::time_point(Clock::duration(signalled));
    close(marks[0]);
    ended.milliseconds =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(finished - started).count());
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
    // The worker's own child is handed to this process when the worker ends, so its end can be seen.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int helperPid[2];
    ASSERT_EQ(pipe(helperPid), 0);
    Ended ended = runChild([&] {
        pid_t helper = fork();
        if (helper == 0) {
            pause();
            _exit(0);
        }
        if (write(helperPid[1], &helper, sizeof helper) != sizeof helper) _exit(98);
        quit::setEmergencyChild(helper);
        quit::addEmergencyFile(unfinished);
        markSignal();
        raise(SIGTERM);
        for (;;) pause();  // never notices
    });
    close(helperPid[1]);
    pid_t helper = 0;
    const bool haveHelper = read(helperPid[0], &helper, sizeof helper) == sizeof helper;
    close(helperPid[0]);
    const int helperStatus = haveHelper ? waitWithLimit(helper, Clock::now() + kNoLongerThan) : -1;
    prctl(PR_SET_CHILD_SUBREAPER, 0);

    ASSERT_NE(ended.status, -1) << "the hang was not ended within " << kNoLongerThan.count() << " s";
    EXPECT_EQ(ended.status, 143);
    // The promise is a second; three leave room for two cores shared with other builds.
    EXPECT_LT(ended.milliseconds, 3000);
    EXPECT_EQ(ended.err,
              "\nworker: still running after SIGTERM; stopped at once, unfinished output removed\n");
    EXPECT_NE(access(unfinished.c_str(), F_OK), 0) << "the unfinished file is still there";
    ASSERT_TRUE(haveHelper);
    EXPECT_EQ(helperStatus, 128 + SIGKILL) << "the worker's child was not killed";
    unlink(unfinished.c_str());
}

TEST(QuitRequest, ASecondSignalEndsAtOnceAndALongerDeadlineIsKept) {
    Ended second = runChild([] {
        markSignal();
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
