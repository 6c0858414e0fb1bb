#include "platform/notice/Notice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

TEST(Notice, RecorderCapturesInOrderAndRestoresPreviousSink) {
    platform::NoticeSink* before = &platform::noticeSink();
    {
        platform::ScopedNoticeRecorder outer;
        platform::showNotice("A", "first");
        {
            platform::ScopedNoticeRecorder inner;
            platform::showNotice("B", "second", platform::NoticeIcon::Warning);
            ASSERT_EQ(inner.notices.size(), 1u);
            EXPECT_EQ(inner.notices[0].icon, platform::NoticeIcon::Warning);
        }
        platform::showNotice("C", "third");
        ASSERT_EQ(outer.notices.size(), 2u);
        EXPECT_EQ(outer.notices[0].caption, "A");
        EXPECT_EQ(outer.notices[1].text, "third");
    }
    EXPECT_EQ(&platform::noticeSink(), before);
}

// A notice raised in every frame (6,700 a second headless) gives its line once, then at most one summary
// line a second, and a last one at flush; other notices keep their own lines meanwhile.
TEST(Notice, StderrSinkSummarisesRepeatsAtMostOnceASecond) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    auto now = std::chrono::steady_clock::time_point();
    {
        platform::StderrNoticeSink sink(out, [&now] { return now; });
        for (int frame = 0; frame < 6700; ++frame) {
            now += std::chrono::microseconds(150);  // 6,700 frames: 1.005 seconds
            sink.show("No Match", "color", platform::NoticeIcon::None);
            if (frame == 10) sink.show("Effect", "other", platform::NoticeIcon::None);
        }
        sink.show("No Match", "color", platform::NoticeIcon::None);
        sink.flush();
        sink.flush();  // nothing new: no line
        sink.show("No Match", "color", platform::NoticeIcon::None);
    }  // the destructor flushes the last one
    std::fclose(out);
    EXPECT_EQ(std::string(text, size),
              "No Match: color\nEffect: other\nNo Match: color (repeated 6667 times)\n"
              "No Match: color (repeated 33 times)\nNo Match: color (repeated 1 time)\n");
    std::free(text);
}

// A second is the summary's interval: a repeat exactly a second after the last line is summed up at once.
TEST(Notice, StderrSinkSummarisesARepeatExactlyASecondLater) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    ASSERT_NE(out, nullptr);
    auto now = std::chrono::steady_clock::time_point();
    {
        platform::StderrNoticeSink sink(out, [&now] { return now; });
        sink.show("No Match", "color", platform::NoticeIcon::None);
        now += std::chrono::seconds(1);
        sink.show("No Match", "color", platform::NoticeIcon::None);
        std::fflush(out);
        EXPECT_EQ(std::string(text, size), "No Match: color\nNo Match: color (repeated 1 time)\n");
    }
    std::fclose(out);
    std::free(text);
}

TEST(Notice, StderrSinkWritesOneLinePerNotice) {
    testing::internal::CaptureStderr();
    platform::StderrNoticeSink sink;
    sink.show("Error", "Check Your Effect ParamenterList\n", platform::NoticeIcon::None);
    sink.show("No Match", "grad2", platform::NoticeIcon::None);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Check Your Effect ParamenterList\nNo Match: grad2\n");
}

}  // namespace
