// Child processes through fork and exec, reaped with a deadline.
#include "tests/e2e/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

// If either output file cannot be opened, the constructor returns before fork with pid_ still -1,
// so started() is false. A failed fork also leaves pid_ at -1.
ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                           const std::string& stdoutPath, const std::string& stderrPath) {
    // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> names;
    // A name is the text before the first '='. An entry here with the same name as one inherited
    // from environ replaces it, and the given entries come after the inherited ones.
    for (const std::string& e : environment) names.push_back(e.substr(0, e.find('=')));
    std::vector<std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& n : names) replaced = replaced || n == name;
        if (!replaced) merged.push_back(entry);
    }
    merged.insert(merged.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (const std::string& e : merged) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // O_CLOEXEC closes these descriptors at exec; the copies dup2 makes at 1 and 2 do not carry
    // the flag, so only they stay open in the program.
    int out = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0) {
        if (out >= 0) close(out);
        if (err >= 0) close(err);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Its own process group, so that kill reaches whatever it starts (the video encoder).
        setpgid(0, 0);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails, so wait then reports 127.
        _exit(127);
    }
    // The parent keeps no descriptor for the files; the child holds its own copies.
    close(out);
    close(err);
}

ChildProcess::~ChildProcess() {
    if (running()) kill();
}

// Polls every 20 ms without blocking and caches the result in status_, so later calls return it at
// once. A signal n is reported as 128 + n, so SIGTERM gives 143. A zero timeout polls once, and a
// waitpid error stops polling with nothing returned.
std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (pid_ > 0 && !status_) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

bool ChildProcess::running() {
    return pid_ > 0 && !wait(std::chrono::milliseconds(0));
}

// Signals the process group, then the child itself, and reaps it with a blocking waitpid. The
// status is set to 128 + SIGKILL (137), whatever waitpid reported.
void ChildProcess::kill() {
    if (pid_ <= 0 || status_) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = 128 + SIGKILL;
}

void ChildProcess::signal(int signal, bool group) {
    if (running()) ::kill(group ? -pid_ : pid_, signal);
}

// SIGTERM goes to the child alone, not to its group; kill afterwards reaches the group.
void ChildProcess::stop(std::chrono::milliseconds grace) {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    if (!wait(grace)) kill();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ProgramResult runProgram(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                         std::chrono::seconds timeout) {
    // mkstemp makes each file with a unique name; they are closed at once because the child
    // reopens them by name and truncates them.
    char outName[] = "/tmp/show_e2e_out_XXXXXX";
    char errName[] = "/tmp/show_e2e_err_XXXXXX";
    close(mkstemp(outName));
    close(mkstemp(errName));
    ProgramResult result;
    {
        ChildProcess child(args, environment, outName, errName);
        // The child is destroyed at the end of this block, killed if still running, so both files
        // are complete before they are read; status stays -1 after a timeout.
        if (std::optional<int> status = child.wait(timeout)) result.status = *status;
    }
    result.out = readFile(outName);
    result.err = readFile(errName);
    unlink(outName);
    unlink(errName);
    return result;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // Empty entries in PATH are skipped; only a file with execute permission counts.
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace e2e
