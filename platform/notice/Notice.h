// Notices: the message boxes of the engine, routed to whatever can show them.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class NoticeIcon { None, Warning };

// Where notices go: a modal box in a window, standard error when headless, a list in tests.
class NoticeSink {
  public:
    virtual ~NoticeSink() = default;
    virtual void show(const std::string& caption, const std::string& text, NoticeIcon icon) = 0;
};

// Writes "caption: text" lines to standard error and never blocks.
class StderrNoticeSink : public NoticeSink {
  public:
    void show(const std::string& caption, const std::string& text, NoticeIcon icon) override;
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
