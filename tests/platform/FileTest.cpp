// Inputs read as regular files only, and outputs that are written whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file/InputFile.h"
#include "platform/file/OutputFile.h"

namespace {

namespace fs = std::filesystem;
namespace file = platform::file;

// Each test gets a fresh folder in the system temporary directory. It is emptied before the test
// and removed after it. The process id in the name keeps test binaries running at the same time
// apart.
class FileTest : public testing::Test {
  protected:
    FileTest() : root(fs::temp_directory_path() / ("show_file_" + std::to_string(getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~FileTest() override { fs::remove_all(root); }

    std::string path(const std::string& name) const { return (root / name).string(); }
    static std::string contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Sorted file names in the folder, so a listing can show exactly which files a test left
    // behind.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(root)) out.push_back(entry.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path root;
};

TEST_F(FileTest, InputsAreReadWholeAndRemembered) {
    std::ofstream(path("a.fx")) << "technique";
    // b.fx is a hard link to a.fx, so both names point to the same file, not to a copy.
    fs::create_hard_link(path("a.fx"), path("b.fx"));
    std::ofstream(path("other")) << "x";
    // Nothing has been read yet, so no file counts as an input.
    EXPECT_FALSE(file::isInputFile(path("b.fx")));

    std::string text;
    file::InputResult result = file::readInputText(path("a.fx"), file::kEffectFile, &text);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(text, "technique");
    // The same file under any name, not a file that merely looks alike.
    EXPECT_TRUE(file::isInputFile(path("b.fx")));
    EXPECT_FALSE(file::isInputFile(path("other")));
    EXPECT_TRUE(file::sameFile(path("a.fx"), path("b.fx")));
    EXPECT_FALSE(file::sameFile(path("a.fx"), path("other")));

    // A file exactly at its kind's cap is read whole; a byte more and it is refused.
    const file::InputKind tenBytes{"a test file", 10};
    std::ofstream(path("ten")) << "0123456789";
    result = file::readInputText(path("ten"), tenBytes, &text);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(text, "0123456789");
    std::ofstream(path("eleven")) << "0123456789A";
    // Eleven bytes is one byte over the cap, so the read is refused rather than cut short.
    EXPECT_EQ(file::readInputText(path("eleven"), tenBytes, &text).status, file::InputStatus::Refused);

    std::vector<uint8_t> bytes;
    // readInput fills a byte vector. On a missing file it reports CannotOpen, followed by the
    // system's reason in parentheses.
    result = file::readInput(path("missing"), file::kTrackFile, &bytes);
    EXPECT_EQ(result.status, file::InputStatus::CannotOpen);
    EXPECT_EQ(result.error, path("missing") + ": cannot open the file (No such file or directory)");
}

// A FIFO would block the open or the read, /dev/zero would fill memory: both are refused at once.
TEST_F(FileTest, SpecialAndOversizedInputsAreRefused) {
    // The FIFO is made here, and the device is reached through a symlink, so refusal follows the
    // link to what it points at.
    ASSERT_EQ(mkfifo(path("fifo.fx").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", path("zero.fx"));
    std::ofstream(path("big.fx")) << "x";
    // resize_file makes the file one byte over the cap without writing it. The message rounds the
    // size up to whole MiB: 64 MiB plus one byte shows as 65 MiB.
    fs::resize_file(path("big.fx"), file::kEffectFile.maxBytes + 1);
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"fifo.fx", "is a FIFO, not a regular file; not read"},
        {"zero.fx", "is a character device, not a regular file; not read"},
        {"big.fx", "65 MiB, more than an effect file may hold (64 MiB); not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-empty so the check below shows that a refused read clears the output.
        std::string text = "stale";
        file::InputResult result = file::readInputText(path(c.name), file::kEffectFile, &text);
        EXPECT_EQ(result.status, file::InputStatus::Refused);
        EXPECT_EQ(result.error, path(c.name) + ": " + c.why);
        EXPECT_TRUE(text.empty());
    }
}

// writeWholeFile takes a path, a buffer and its length, returns false on failure and puts the
// reason in error.
TEST_F(FileTest, WholeFileWritesReplaceOnlyWhenComplete) {
    std::string error;
    ASSERT_TRUE(file::writeWholeFile(path("out.png"), "new", 3, &error)) << error;
    EXPECT_EQ(contents(path("out.png")), "new");

    // A link is written through and stays a link.
    std::ofstream(path("real.png")) << "old";
    fs::create_symlink(path("real.png"), path("link.png"));
    ASSERT_TRUE(file::writeWholeFile(path("link.png"), "newer", 5, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(path("link.png")));
    EXPECT_EQ(contents(path("real.png")), "newer");

    // A new file gets the permissions the umask leaves, as any program's new file does.
    for (mode_t mask : {mode_t(022), mode_t(027)}) {
        // The mask is restored before any assertion, so a failing check cannot leave the process
        // with a changed umask.
        const mode_t previous = umask(mask);
        const bool written = file::writeWholeFile(path("mode.png"), "m", 1, &error);
        umask(previous);
        ASSERT_TRUE(written) << error;
        struct stat info;
        ASSERT_EQ(stat(path("mode.png").c_str(), &info), 0);
        // 0666 with mask 022 gives 0644; with mask 027 it gives 0640.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
        fs::remove(path("mode.png"));
    }

    // A full device fails with the reason; a temporary file is never left behind.
    fs::create_symlink("/dev/full", path("full.png"));
    // /dev/full accepts the open but fails every write with ENOSPC, so the write fails after the
    // file is created.
    EXPECT_FALSE(file::writeWholeFile(path("full.png"), "data", 4, &error));
    EXPECT_EQ(error, path("full.png") + ": cannot write the file (No space left on device)");
    // The folder none does not exist, so the failure happens at creation.
    EXPECT_FALSE(file::writeWholeFile(path("none/x.png"), "data", 4, &error));
    EXPECT_EQ(error, path("none/x.png") + ": cannot create the file (No such file or directory)");
    // Only the four names created above remain: no temporary file from the failed writes, and
    // mode.png was removed in the loop.
    EXPECT_EQ(names(), (std::vector<std::string>{"full.png", "link.png", "out.png", "real.png"}));
}

TEST_F(FileTest, PendingFileKeepsTheExtensionAndNeverReplacesADevice) {
    std::string error;
    {
        file::PendingFile pending;
        ASSERT_TRUE(pending.create(path("show.mp4"), &error)) << error;
        // rfind with position 0 checks the prefix: a hidden name beside the target, ending in
        // .partial- and a suffix.
        EXPECT_EQ(pending.path().rfind(path(".show.mp4.partial-"), 0), 0u) << pending.path();
        // The temporary name still ends in .mp4.
        EXPECT_EQ(pending.path().substr(pending.path().size() - 4), ".mp4");
        EXPECT_TRUE(fs::exists(pending.path()));
    }
    // The PendingFile left scope without being committed, and its temporary file was removed with
    // it.
    EXPECT_TRUE(names().empty());  // dropped without commit: nothing stays

    file::PendingFile pending;
    // A device is refused before any temporary file is made, and /dev/null is left as it is.
    EXPECT_FALSE(pending.create("/dev/null", &error));
    EXPECT_EQ(error, "/dev/null: a device or FIFO, not a regular file; not replaced");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
