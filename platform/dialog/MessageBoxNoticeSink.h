// Notices for interactive runs: a modal message box the first time a notice appears, every time a line.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/notice/Notice.h"

namespace platform::dialog {

// Shows one modal box with no owner window and an OK button; false when it cannot be shown.
bool showMessageBox(const std::string& caption, const std::string& text, NoticeIcon icon);

// Every notice goes to standard error as "caption: text" (repeats summarised, see StderrNoticeSink); the
// box appears only for the first occurrence of each distinct caption and text, so a notice raised in
// every frame cannot freeze the show.
// Interactive runs install one with platform::setNoticeSink.
class MessageBoxNoticeSink : public NoticeSink {
  public:
    using ShowBox = std::function<bool(const std::string&, const std::string&, NoticeIcon)>;
    explicit MessageBoxNoticeSink(ShowBox showBox = showMessageBox);

    void show(const std::string& caption, const std::string& text, NoticeIcon icon) override;
    void flush() override { lines_.flush(); }

  private:
    ShowBox showBox_;
    StderrNoticeSink lines_;
    std::set<std::pair<std::string, std::string>> shown_;
};

}  // namespace platform::dialog
