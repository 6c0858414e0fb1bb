// Notices in the browser: each distinct one shown once on the page, every one in the console.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "platform/notice/Notice.h"

namespace platform {

// Calls the page's Module.onNotice(caption, text) the first time a caption and text appear, as the
// native program shows a message box once, and writes each occurrence to the console as a warning.
class PageNoticeSink : public NoticeSink {
  public:
    void show(const std::string& caption, const std::string& text, NoticeIcon icon) override;

  private:
    std::set<std::pair<std::string, std::string>> shown_;
};

}  // namespace platform
