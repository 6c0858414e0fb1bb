// Notices: the message boxes of the engine, routed to whatever can show them.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class NoticeIcon { None, Warning };

// Where notices go: a modal box in a window, standard error when headless, a list in tests.
class NoticeSink {
  public:
    virtual ~NoticeSink() = default;
    virtual void show(const std::string& caption, const std::string& text, NoticeIcon icon) = 0;
    // Writes out whatever the sink still holds back; called at exit.
    virtual void flush() {}
};

// Writes "caption: text" lines to standard error and never blocks. A notice raised again and again (a
// missing effect looked up in every frame) is not written every time: its first occurrence is, then at
// most one line a second saying how often it came since, "caption: text (repeated N times)", and a last
// such line at flush or destruction.
class StderrNoticeSink : public NoticeSink {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit StderrNoticeSink(std::FILE* out = stderr, Clock now = std::chrono::steady_clock::now);
    ~StderrNoticeSink() override;
    void show(const std::string& caption, const std::string& text, NoticeIcon icon) override;
    void flush() override;

  private:
    struct Repeats {
        uint64_t count = 0;  // occurrences since the last line
        std::chrono::steady_clock::time_point lastLine;
    };
    void writeLine(const std::string& caption, const std::string& text, uint64_t repeats);

    std::FILE* out_;
    Clock now_;
    std::map<std::pair<std::string, std::string>, Repeats> seen_;
};

// Keeps every notice in order, for tests.
class RecordingNoticeSink : public NoticeSink {
  public:
    struct Notice {
        std::string caption;
        std::string text;
        NoticeIcon icon;
    };
    void show(const std::string& caption, const std::string& text, NoticeIcon icon) override;
    std::vector<Notice> notices;
};

// Installs a sink for the whole program; nullptr restores the standard-error sink. Not owned.
void setNoticeSink(NoticeSink* sink);
NoticeSink& noticeSink();

// Flushes the program's sink: the last summary lines of repeated notices.
void flushNotices();

// Shows one notice: the engine's message box with no owner window and an OK button.
void showNotice(const std::string& caption, const std::string& text, NoticeIcon icon = NoticeIcon::None);

// Installs a recording sink for the lifetime of the object and restores the previous one after.
class ScopedNoticeRecorder : public RecordingNoticeSink {
  public:
    ScopedNoticeRecorder();
    ~ScopedNoticeRecorder() override;
    ScopedNoticeRecorder(const ScopedNoticeRecorder&) = delete;
    ScopedNoticeRecorder& operator=(const ScopedNoticeRecorder&) = delete;

  private:
    NoticeSink* previous_;
};

}  // namespace platform
