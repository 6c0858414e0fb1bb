// The call log of the recording back end.
#include "platform/device/CallLog.h"

namespace platform::device {

namespace {

// Returns the whole entry when it has no space, because substr with npos takes everything to the
// end.
std::string firstWord(const std::string& entry) {
    return entry.substr(0, entry.find(' '));
}

}  // namespace

std::vector<std::string> CallLog::calls() const {
    std::vector<std::string> calls;
    for (const std::string& entry : entries_) calls.push_back(firstWord(entry));
    return calls;
}

std::vector<std::string> CallLog::entriesOf(const std::string& call) const {
    std::vector<std::string> found;
    for (const std::string& entry : entries_)
        if (firstWord(entry) == call) found.push_back(entry);
    return found;
}

// Stores how many calls of that name must pass first. An nth of 0 is treated like 1, so the very
// next call fails; nth 3 stores 2.
void CallLog::failCall(const std::string& call, uint32_t nth, Result result) {
    failures_.push_back({call, nth == 0 ? 0 : nth - 1, result});
}

// Each call counts against every planned failure of its name. All that reach zero are removed at
// once, and the earliest of them supplies the result. So two failures planned for the same call
// are both spent, and the later one's result is lost.
Result CallLog::plannedResult(const std::string& call) {
    Result planned = ResultOk;
    for (auto it = failures_.begin(); it != failures_.end();) {
        if (it->call != call) {
            ++it;
        } else if (it->remaining > 0) {
            --it->remaining;
            ++it;
        } else {
            if (planned == ResultOk) planned = it->result;
            it = failures_.erase(it);
        }
    }
    return planned;
}

}  // namespace platform::device
