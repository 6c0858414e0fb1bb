// Numbers under a decimal-comma locale, as the setup dialog leaves the process in a German or French
// session: every reader of the show's files still takes "0.5", and every writer still gives "0.5".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "core/DisplaySettings.h"
#include "platform/capture/VideoEncoder.h"
#include "platform/effect/EffectSource.h"
#include "tools/musicgen/OnsetTable.h"
#include "tools/musicgen/ScoreParser.h"
#include "tools/musicgen/SectionTable.h"
#include "tools/synctool/Sheet.h"

namespace {

// Tried in order and the first that setlocale accepts is kept; several spellings, since installed
// locale names differ between systems.
const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};

class CommaLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only LC_NUMERIC changes, the category that decides the decimal separator of printf and
        // strtod.
        for (const char* name : kCommaLocales)
            if (std::setlocale(LC_NUMERIC, name)) break;
        char probe[16];
        // Printing 0.5 shows the separator actually in force, whichever name succeeded.
        std::snprintf(probe, sizeof probe, "%.1f", 0.5);
        // Without the locale these tests would prove nothing: tools/deps.sh generates de_DE.UTF-8.
        ASSERT_STREQ(probe, "0,5") << "no decimal-comma locale is installed (generate de_DE.UTF-8)";
    }
    // Back to C so later tests in the same process don't inherit the comma.
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }

    // The same text under the C locale and under the comma locale.
    static void expectSameInBoth(const char* what, const std::function<std::string()>& write) {
        // The writer runs first under the comma locale the fixture set, then under C.
        const std::string comma = write();
        // Copied into a string because the text setlocale returns may be overwritten by the next
        // setlocale call.
        const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "C");
        const std::string plain = write();
        // Restores the comma locale so the rest of the test still runs under it.
        std::setlocale(LC_NUMERIC, saved.c_str());
        // An empty text would make the equality pass without proving anything.
        EXPECT_FALSE(plain.empty()) << what;
        EXPECT_EQ(comma, plain) << what;
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each case reads a number written with a point while LC_NUMERIC uses a comma; a locale-following
// reader would stop at the point and return too small a value.
TEST_F(CommaLocale, FilesAndOptionsAreReadWithADecimalPoint) {
    struct Case {
        const char* what;
        std::function<double()> read;
        double expected;
    };
    const Case cases[] = {
        {"an effect parameter",
         [] {
             platform::effect::EffectSource source;
             std::string errors;
             EXPECT_TRUE(platform::effect::parseEffect("float a = 0.5;\n", "a.fx", &source, &errors))
                 << errors;
             // -1 when no parameter was parsed, so the comparison fails instead of indexing an
             // empty list.
             return source.params.empty() ? -1.0 : source.params[0].initial[0];
         },
         0.5},
        {"a sheet key",
         [] {
             synctool::Sheet sheet = synctool::parseSheet("track t\n0 0.3\n", "a.sheet");
             // Keys are stored as float, so the expected value is 0.3 rounded to float rather than
             // the double 0.3.
             return double(sheet[0].track.keys().begin()->second.value);
         },
         double(0.3f)},
        {"a score setting", [] { return musicgen::loadScore(SHOW_DATA_DIR "/music/orvel.score").loudness; },
         -13.5},
        {"--start",
         [] {
             app::RunOptions options;
             std::string error;
             EXPECT_TRUE(app::parseOptions({"--start", "12.5"}, &options, &error)) << error;
             return options.startSeconds;
         },
         12.5},
    };
    // Exact equality holds because each expected value is what its text gives when parsed with a
    // decimal point.
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
}

// The settings log is checked for the point directly; the other writers must give the same text
// under the comma locale as under C.
TEST_F(CommaLocale, FilesAndCommandLinesAreWrittenWithADecimalPoint) {
    const std::string log = ::testing::TempDir() + "comma_locale_lol.txt";
    core::DisplaySettingsRecord settings;
    settings.screenWidth = 1280;
    settings.screenHeight = 800;
    settings.fullScreen = true;
    settings.aspect = core::aspect16by10;
    core::computeRenderSize(settings);
    // The stream writeSettingsLog also writes to is thrown away, leaving the log file as the only
    // output checked.
    std::FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_TRUE(core::writeSettingsLog(settings, log.c_str(), sink));
    std::fclose(sink);
    // 1280 / 800 = 1.6, printed with six decimals; with a comma separator it would read 1,600000
    // and not be found.
    EXPECT_NE(readFile(log).find("ratio  = 1.600000\n"), std::string::npos) << readFile(log);
    std::remove(log.c_str());

    const musicgen::Score score = musicgen::loadScore(SHOW_DATA_DIR "/music/orvel.score");
    expectSameInBoth("the section table", [&] { return musicgen::sectionTable(score); });
    expectSameInBoth("the onset table", [&] {
        std::string table, error;
        musicgen::onsetTable(score, {"kick"}, &table, &error);
        return table;
    });
    expectSameInBoth("a track in sheet syntax", [] {
        show::sync::Track track;
        track.setKey(12, {0.25f, 1});
        return synctool::formatTrack("t", track);
    });
    expectSameInBoth("the encoder's command line", [] {
        platform::capture::VideoSettings video;
        video.outputPath = "out.mp4";
        video.width = video.height = 64;
        video.audioPath = "music.mp3";
        video.audioStartSeconds = 1.5;
        return platform::capture::encoderCommandLine(video);
    });
}

}  // namespace
