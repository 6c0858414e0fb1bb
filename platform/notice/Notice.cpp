// Notice routing and the two sinks that need no window.
#include "platform/notice/Notice.h"

#include <cstdio>

namespace platform {
namespace {

StderrNoticeSink stderrSink;
NoticeSink* currentSink = &stderrSink;  // the program's one sink; never null

}  // namespace

void StderrNoticeSink::show(const std::string& caption, const std::string& text, NoticeIcon) {
    // Engine texts sometimes end in a line feed of their own; print exactly one.
    std::string line = caption + ": " + text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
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

void showNotice(const std::string& caption, const std::string& text, NoticeIcon icon) {
    currentSink->show(caption, text, icon);
}

ScopedNoticeRecorder::ScopedNoticeRecorder() : previous_(&noticeSink()) {
    setNoticeSink(this);
}

ScopedNoticeRecorder::~ScopedNoticeRecorder() {
    setNoticeSink(previous_);
}

}  // namespace platform
