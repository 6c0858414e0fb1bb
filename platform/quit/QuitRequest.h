// Quit requests by signal: SIGINT and SIGTERM ask the program to end, and it is gone within a second.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform::quit {

// Installs the handlers for SIGINT and SIGTERM; call it first thing, before a library installs its own.
// The first signal records the request and starts a deadline of under a second; the program is expected
// to notice the request and end in order. A second signal, or the deadline passing, ends the process at
// once with status 128 + the signal's number, after removing the registered files and killing the
// registered child process. `program` starts the line that says so on standard error.
void installHandlers(const char* program);

// The signal that asked the program to quit, or 0.
int requestedSignal();

// A descriptor that becomes readable once a quit has been requested, for poll(); -1 before installHandlers.
int wakeDescriptor();

// Moves the deadline to `seconds` from now: for an orderly ending that has to wait for a child process.
// Does nothing while no quit has been requested.
void extendDeadline(double seconds);

// Files the program removes when the deadline or a second signal ends it: unfinished output under a
// temporary name. A handful of slots; -1 when all are taken.
int addEmergencyFile(const std::string& path);
void removeEmergencyFile(int slot);

// A child process the program kills when the deadline or a second signal ends it; 0 for none.
void setEmergencyChild(pid_t pid);

// "SIGINT" or "SIGTERM" for the two signals, "signal N" for others.
std::string signalName(int signal);

}  // namespace platform::quit
