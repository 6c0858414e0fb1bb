// The message-box notice sink on SDL's simple message box.
#include "platform/dialog/MessageBoxNoticeSink.h"

#include <SDL.h>

namespace platform::dialog {

bool showMessageBox(const std::string& caption, const std::string& text, NoticeIcon icon) {
    Uint32 flags = icon == NoticeIcon::Warning ? SDL_MESSAGEBOX_WARNING : 0;
    return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) == 0;
}

MessageBoxNoticeSink::MessageBoxNoticeSink(ShowBox showBox) : showBox_(std::move(showBox)) {}

void MessageBoxNoticeSink::show(const std::string& caption, const std::string& text, NoticeIcon icon) {
    lines_.show(caption, text, icon);
    // A box that cannot be shown (no display) still counts: the line above is the notice then.
    if (shown_.emplace(caption, text).second) showBox_(caption, text, icon);
}

}  // namespace platform::dialog
