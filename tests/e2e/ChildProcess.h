// Starting the show program (or any program) as a child process, with its output in files and a
// deadline on how long it may run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class ChildProcess {
  public:
    // Starts `args` (program path first) with `environment` added to this process's environment
    // ("NAME=value"); standard output and standard error go to the two files.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                 const std::string& stdoutPath, const std::string& stderrPath);
    // Kills the child if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Waits up to `timeout` for the child to end; its exit status (255 for -1, 128 + n for signal n), or
    // nothing while it still runs.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    bool running();
    // Sends SIGKILL and reaps the child.
    void kill();
    // Sends `signal` to the child, or to its whole process group (as Ctrl-C in a terminal does).
    void signal(int signal, bool group = false);
    // Asks the child to end (SIGTERM), so it can clean up; kills it after `grace`.
    void stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct ProgramResult {
    int status = -1;  // exit status; -1 when the program did not end in time (it is then killed)
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a program to its end, or kills it after `timeout`.
ProgramResult runProgram(const std::vector<std::string>& args,
                         const std::vector<std::string>& environment = {},
                         std::chrono::seconds timeout = std::chrono::seconds(120));

std::string readFile(const std::string& path);

// Whether a program of that name is on the PATH.
bool onPath(const std::string& program);

}  // namespace e2e
