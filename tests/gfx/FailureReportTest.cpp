/*
 * Checks that gfx::reportResult turns a result code into exactly one notice, with the given
 * caption and a text that joins the code's pattern to the subject, and that gfx::formatMessage
 * behaves like printf with no length cap. Each case records its notices in its own
 * ScopedNoticeRecorder, so counts never carry over from one case to the next. Codes without a
 * pattern, zero included, all get the same "No Case … Everything Should Be Fine" text.
 */
#include "gfx/FailureReport.h"

#include <gtest/gtest.h>

#include "platform/notice/Notice.h"

namespace {

struct ResultCase {
    uint32_t code;
    const char* expected;
};

TEST(ReportResult, EachKnownCodeHasItsPatternAndAnythingElseIsNoCase) {
    // The last two rows are codes with no pattern of their own; zero falls into that case as well.
    const ResultCase cases[] = {
        {0x8876086Cu, "InvalidCall With grad2"},
        {0x8007000Eu, "OutOfMemory With grad2"},
        {0x8876017Cu, "OutOfVideoMemory With grad2"},
        {0x88760B59u, "InvalidData With grad2"},
        {0x80070002u, "FileNotFound With grad2"},
        {0x80070005u, "AccessDenied With grad2"},
        {0x80004005u, "No Case With grad2 - Everything Should Be Fine"},
        {0u, "No Case With grad2 - Everything Should Be Fine"},
    };
    for (const ResultCase& c : cases) {
        // Made inside the loop so that each code starts from an empty record and the size check of
        // 1 applies to that call alone.
        platform::ScopedNoticeRecorder notices;
        // Most listed codes are above 0x7FFFFFFF, so the cast gives the negative int32_t values
        // that the parameter type carries.
        gfx::reportResult(static_cast<int32_t>(c.code), "TextureStack", "grad2");
        ASSERT_EQ(notices.notices.size(), 1u) << std::hex << c.code;
        EXPECT_EQ(notices.notices[0].caption, "TextureStack");
        EXPECT_EQ(notices.notices[0].text, c.expected);
    }
}

TEST(ReportResult, LongSubjectIsShownWhole) {
    // 16 + 120 + 5 = 141 characters; comparing the whole text shows that no part of the subject is
    // cut.
    std::string subject = "brumvale/meshes/" + std::string(120, 'x') + ".mesh";
    platform::ScopedNoticeRecorder notices;
    gfx::reportResult(-1, "VertexBuffer", subject);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].text, "No Case With " + subject + " - Everything Should Be Fine");
}

TEST(FormatMessage, FormatsLikePrintfWithoutLimit) {
    EXPECT_EQ(gfx::formatMessage("Effect[%s] -  has MaxPasses[%d] and cannot use Pass[%d]\n", "Blur", 3, 3),
              "Effect[Blur] -  has MaxPasses[3] and cannot use Pass[3]\n");
    EXPECT_EQ(gfx::formatMessage("%s", ""), "");
    // A 300-character result shows that the output is not truncated to any buffer shorter than
    // that.
    EXPECT_EQ(gfx::formatMessage("%s", std::string(300, 'a').c_str()).size(), 300u);
}

}  // namespace
