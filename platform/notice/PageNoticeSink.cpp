// The page's notice list, fed through a hook the page installs.
#include "platform/notice/PageNoticeSink.h"

#include <emscripten.h>

namespace platform {

namespace {

// clang-format off
EM_JS(void, pageNotice, (const char* caption, const char* text, int first), {
    const c = UTF8ToString(caption), t = UTF8ToString(text);
    console.warn(c + ": " + t);
    if (first && Module.onNotice) Module.onNotice(c, t);
});
// clang-format on

}  // namespace

void PageNoticeSink::show(const std::string& caption, const std::string& text, NoticeIcon) {
    bool first = shown_.insert({caption, text}).second;
    pageNotice(caption.c_str(), text.c_str(), first ? 1 : 0);
}

}  // namespace platform
