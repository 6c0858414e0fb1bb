// Notice routing and the two sinks that need no window.
#include "platform/notice/Notice.h"

#include <cstdio>

namespace platform {
namespace {

StderrNoticeSink stderrSink;
// setNoticeSink maps null back to the standard-error sink, so noticeSink and the other functions
// dereference this pointer without a check.
NoticeSink* currentSink = &stderrSink;  // the program's one sink; never null

}  // namespace

StderrNoticeSink::StderrNoticeSink(std::FILE* out, Clock now) : out_(out), now_(std::move(now)) {}

StderrNoticeSink::~StderrNoticeSink() {
    flush();
}

void StderrNoticeSink::writeLine(const std::string& caption, const std::string& text, uint64_t repeats) {
    // Engine texts sometimes end in a line feed of their own; print exactly one.
    std::string line = caption + ": " + text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    // A count of 0 marks a first occurrence and adds nothing; 1 gives "(repeated 1 time)", 5 gives
    // "(repeated 5 times)".
    if (repeats > 0) line += " (repeated " + std::to_string(repeats) + (repeats == 1 ? " time)" : " times)");
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
}

void StderrNoticeSink::show(const std::string& caption, const std::string& text, NoticeIcon) {
    auto now = now_();
    // Keyed by caption and text together; only a new pair is inserted, with a zero count.
    auto [entry, first] = seen_.try_emplace({caption, text});
    Repeats& repeats = entry->second;
    if (first) {
        repeats.lastLine = now;
        writeLine(caption, text, 0);
        return;
    }
    ++repeats.count;
    // Counts gather until a second has passed since the last line; a notice raised every frame
    // prints once, then a summary roughly each second.
    if (now - repeats.lastLine >= std::chrono::seconds(1)) {
        writeLine(caption, text, repeats.count);
        repeats = {0, now};
    }
}

void StderrNoticeSink::flush() {
    for (auto& [key, repeats] : seen_) {
        // Pairs with nothing new since their last line are skipped, so a second flush writes
        // nothing.
        if (repeats.count == 0) continue;
        writeLine(key.first, key.second, repeats.count);
        repeats = {0, now_()};
    }
}

void RecordingNoticeSink::show(const std::string& caption, const std::string& text, NoticeIcon icon) {
    notices.push_back({caption, text, icon});
}

void setNoticeSink(NoticeSink* sink) {
    currentSink = sink ? sink : &stderrSink;
}

NoticeSink& noticeSink() {
    return *currentSink;
}

void flushNotices() {
    currentSink->flush();
}

void showNotice(const std::string& caption, const std::string& text, NoticeIcon icon) {
    currentSink->show(caption, text, icon);
}

// Takes the sink in place before installing itself; the destructor puts that one back.
ScopedNoticeRecorder::ScopedNoticeRecorder() : previous_(&noticeSink()) {
    setNoticeSink(this);
}

ScopedNoticeRecorder::~ScopedNoticeRecorder() {
    setNoticeSink(previous_);
}

}  // namespace platform
