#include "platform/notice/Notice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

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

using Clock = std::chrono::steady_clock;

// What a sink on a clock of the test's own writes while `script` runs and when it is destroyed.
std::string written(const std::function<void(platform::StderrNoticeSink&, Clock::time_point&)>& script) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (!out) {
        ADD_FAILURE() << "open_memstream failed";
        return "";
    }
    Clock::time_point now;
    {
        platform::StderrNoticeSink sink(out, [&now] { return now; });
        script(sink, now);
    }
    std::fclose(out);
    std::string lines(text, size);
    std::free(text);
    return lines;
}

// A notice raised in every frame (6,700 a second headless) gives its line once, then at most one summary
// line a second, and a last one at flush; other notices keep their own lines meanwhile.
TEST(Notice, StderrSinkSummarisesRepeatsAtMostOnceASecond) {
    const std::string lines = written([](platform::StderrNoticeSink& sink, Clock::time_point& now) {
        for (int frame = 0; frame < 6700; ++frame) {
            now += std::chrono::microseconds(150);  // 6,700 frames: 1.005 seconds
            sink.show("No Match", "color", platform::NoticeIcon::None);
            if (frame == 10) sink.show("Effect", "other", platform::NoticeIcon::None);
        }
        sink.show("No Match", "color", platform::NoticeIcon::None);
        sink.flush();
        sink.flush();  // nothing new: no line
        sink.show("No Match", "color", platform::NoticeIcon::None);
    });  // the destructor flushes the last one
    EXPECT_EQ(lines,
              "No Match: color\nEffect: other\nNo Match: color (repeated 6667 times)\n"
              "No Match: color (repeated 33 times)\nNo Match: color (repeated 1 time)\n");
}

// A second is the summary's interval: a repeat exactly a second after the last line is summed up at once,
// before the next notice.
TEST(Notice, StderrSinkSummarisesARepeatExactlyASecondLater) {
    const std::string lines = written([](platform::StderrNoticeSink& sink, Clock::time_point& now) {
        sink.show("No Match", "color", platform::NoticeIcon::None);
        now += std::chrono::seconds(1);
        sink.show("No Match", "color", platform::NoticeIcon::None);
        sink.show("Effect", "other", platform::NoticeIcon::None);
    });
    EXPECT_EQ(lines, "No Match: color\nNo Match: color (repeated 1 time)\nEffect: other\n");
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
