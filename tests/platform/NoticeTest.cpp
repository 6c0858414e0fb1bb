#include "platform/notice/Notice.h"

#include <gtest/gtest.h>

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

TEST(Notice, StderrSinkWritesOneLinePerNotice) {
    testing::internal::CaptureStderr();
    platform::StderrNoticeSink sink;
    sink.show("Error", "Check Your Effect ParamenterList\n", platform::NoticeIcon::None);
    sink.show("No Match", "grad2", platform::NoticeIcon::None);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Check Your Effect ParamenterList\nNo Match: grad2\n");
}

}  // namespace
