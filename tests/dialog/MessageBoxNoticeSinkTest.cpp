/*
 * Checks that the notice sink shows one box per distinct caption and text, writes each first
 * occurrence to stderr at once, and writes repeat counts on flush. A box that fails to show is
 * tried once only.
 */
#include "platform/dialog/MessageBoxNoticeSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::NoticeIcon;

// Three rounds of two notices leave each with two repeats. A trailing newline or another caption
// makes a new notice. Repeat lines come at flush in first-seen order, and the icon shows only in
// the box.
TEST(MessageBoxNoticeSink, BoxOncePerDistinctNoticeRepeatsSummarisedOnTheLines) {
    std::vector<std::string> boxes;
    platform::dialog::MessageBoxNoticeSink sink(
        [&](const std::string& caption, const std::string& text, NoticeIcon icon) {
            boxes.push_back(caption + "|" + text + (icon == NoticeIcon::Warning ? "|warning" : ""));
            return true;
        });
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
        sink.show("No Match", "grad2", NoticeIcon::None);
        sink.show("No Match", "grad4", NoticeIcon::None);
    }
    sink.show("TextureStack", "grad2", NoticeIcon::Warning);  // same text, other caption: new
    sink.show("No Match", "grad2\n", NoticeIcon::None);       // a different text
    sink.flush();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No Match: grad2\nNo Match: grad4\nTextureStack: grad2\nNo Match: grad2\n"
              "No Match: grad2 (repeated 2 times)\nNo Match: grad4 (repeated 2 times)\n");
    EXPECT_EQ(boxes, (std::vector<std::string>{"No Match|grad2", "No Match|grad4",
                                               "TextureStack|grad2|warning", "No Match|grad2\n"}));
}

// After the callback returns false, the same notice does not call it again. The stderr line and
// the repeat count, written as "1 time", still appear.
TEST(MessageBoxNoticeSink, ABoxThatCannotBeShownIsNotRetried) {
    int tries = 0;
    platform::dialog::MessageBoxNoticeSink sink([&](const std::string&, const std::string&, NoticeIcon) {
        ++tries;
        return false;
    });
    testing::internal::CaptureStderr();
    sink.show("fucked stream", "error", NoticeIcon::None);
    sink.show("fucked stream", "error", NoticeIcon::None);
    sink.flush();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "fucked stream: error\nfucked stream: error (repeated 1 time)\n");
    EXPECT_EQ(tries, 1);
}

}  // namespace
