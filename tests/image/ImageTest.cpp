// Image files into pixels and textures: each format, and missing, corrupt and truncated files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/device/recording/RecordingAdapter.h"
#include "platform/device/recording/RecordingDevice.h"
#include "platform/device/recording/RecordingResources.h"
#include "platform/image/Image.h"
#include "platform/image/TextureFile.h"
#include "tests/image/Fixtures.h"

namespace {

using namespace platform::device;
using namespace platform::image;

// 3 x 2 pixels, top row red, green, blue; bottom row white, black, half-transparent grey.
const std::vector<uint8_t> kPixels = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                      255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};

std::vector<uint8_t> readBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes, size_t count) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    if (count > 0) std::fwrite(bytes.data(), 1, count, file);
    std::fclose(file);
}

struct Format {
    const char* path;
    bool lossless;
};

const Format kFormats[] = {
    {"image_test.png", true}, {"image_test.bmp", true}, {"image_test.tga", true}, {"image_test.jpg", false}};

void writeFixtures() {
    ASSERT_EQ(writePng("image_test.png", 3, 2, kPixels.data()), ResultOk);
    ASSERT_TRUE(fixtures::writeBmp("image_test.bmp", 3, 2, kPixels.data()));
    ASSERT_TRUE(fixtures::writeTga("image_test.tga", 3, 2, kPixels.data()));
    ASSERT_TRUE(fixtures::writeJpg("image_test.jpg", 3, 2, kPixels.data()));
}

// ctest runs the tests as parallel processes: each writes its fixtures into a folder of its own.
class InOwnFolder : public testing::Test {
  protected:
    void SetUp() override {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string folder = std::string(test->test_suite_name()) + "." + test->name();
        mkdir(folder.c_str(), 0777);
        ASSERT_EQ(chdir(folder.c_str()), 0) << folder;
    }
    void TearDown() override { ASSERT_EQ(chdir(".."), 0); }
};

class ImageFile : public InOwnFolder {};

TEST_F(ImageFile, ReadsEachFormatTopRowFirst) {
    writeFixtures();
    for (const Format& f : kFormats) {
        Image image;
        std::string error;
        ASSERT_EQ(loadImage(f.path, &image, &error), ResultOk) << f.path << ": " << error;
        EXPECT_EQ(image.width, 3u);
        EXPECT_EQ(image.height, 2u);
        ASSERT_EQ(image.rgba.size(), kPixels.size());
        for (size_t i = 0; i < kPixels.size(); ++i) {
            // A BMP keeps no alpha in this writer's output and JPEG none at all; compare colours there.
            if (i % 4 == 3 && !f.lossless) continue;
            int tolerance = f.lossless ? 0 : 40;
            EXPECT_NEAR(image.rgba[i], kPixels[i], tolerance) << f.path << " byte " << i;
        }
    }
}

TEST_F(ImageFile, MissingEmptyAndCorruptFilesFailClearly) {
    Image image;
    std::string error;
    EXPECT_EQ(loadImage("no/such/picture.png", &image, &error), ResultFileNotFound);
    EXPECT_NE(error.find("no/such/picture.png"), std::string::npos) << error;

    writeBytes("image_test_empty.png", {}, 0);
    EXPECT_EQ(loadImage("image_test_empty.png", &image, &error), ResultInvalidData);

    std::vector<uint8_t> text(200, 'x');
    writeBytes("image_test_text.png", text, text.size());
    EXPECT_EQ(loadImage("image_test_text.png", &image, &error), ResultInvalidData);
    EXPECT_NE(error.find("image_test_text.png"), std::string::npos) << error;

    // A PNG whose data is damaged after the header.
    writeFixtures();
    std::vector<uint8_t> png = readBytes("image_test.png");
    for (size_t i = 40; i < png.size() - 12; ++i) png[i] ^= 0x5A;
    writeBytes("image_test_damaged.png", png, png.size());
    EXPECT_EQ(loadImage("image_test_damaged.png", &image, &error), ResultInvalidData);
    EXPECT_EQ(image.width, 0u);
    EXPECT_TRUE(image.rgba.empty());

    // A bare BMP header that claims 16384 x 16384 pixels: refused at once, not decoded from nothing.
    std::vector<uint8_t> bmp = {'B', 'M', 54,   0, 0, 0, 0,    0, 0, 0, 54, 0,  0, 0, 40, 0, 0,
                                0,   0,   0x40, 0, 0, 0, 0x40, 0, 0, 1, 0,  32, 0, 0, 0,  0, 0};
    bmp.resize(54, 0);
    writeBytes("image_test_huge.bmp", bmp, bmp.size());
    EXPECT_EQ(loadImage("image_test_huge.bmp", &image, &error), ResultInvalidData);
    EXPECT_NE(error.find("larger than the data"), std::string::npos) << error;

    // A BMP of no rows decodes to nothing: no picture, not an image of height 0.
    std::vector<uint8_t> flat = readBytes("image_test.bmp");
    std::fill(flat.begin() + 22, flat.begin() + 26, 0);
    writeBytes("image_test_flat.bmp", flat, flat.size());
    EXPECT_EQ(loadImage("image_test_flat.bmp", &image, &error), ResultInvalidData);
    EXPECT_EQ(error, "image_test_flat.bmp: not a readable image (no pixels)");
    EXPECT_TRUE(image.rgba.empty());
}

// The size in the header, for refusing a picture before decoding it; a cut header is no size, and no
// prefix is read past its end (the sanitizer build checks).
TEST_F(ImageFile, HeaderSizeIsReadWithoutDecoding) {
    writeFixtures();
    for (const Format& f : kFormats) {
        const std::vector<uint8_t> bytes = readBytes(f.path);
        uint32_t width = 0, height = 0;
        EXPECT_TRUE(readImageSize(bytes.data(), bytes.size(), &width, &height)) << f.path;
        EXPECT_EQ(width, 3u) << f.path;
        EXPECT_EQ(height, 2u) << f.path;
        for (size_t length = 0; length < bytes.size(); ++length) {
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
            readImageSize(cut.data(), cut.size(), &width, &height);
        }
    }
    const std::vector<uint8_t> text(200, 'x');
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(readImageSize(text.data(), text.size(), &width, &height));
}

// Only a file that is not there is "not found": one that may not be read, or is a FIFO or a folder,
// says so in its code, and the message names the cause.
TEST_F(ImageFile, AFileThatCannotBeReadIsReportedForWhatItIs) {
    writeFixtures();
    ::unlink("image_test_fifo.png");
    ASSERT_EQ(::mkfifo("image_test_fifo.png", 0600), 0);
    ::mkdir("image_test_folder.png", 0700);
    const std::vector<uint8_t> png = readBytes("image_test.png");
    writeBytes("image_test_locked.png", png, png.size());
    ::chmod("image_test_locked.png", 0);
    struct Case {
        const char* path;
        Result result;
        const char* cause;
    };
    std::vector<Case> cases = {
        {"no/such/picture.png", ResultFileNotFound, "No such file"},
        {"image_test_fifo.png", ResultInvalidData, "is a FIFO, not a regular file"},
        {"image_test_folder.png", ResultInvalidData, "is a folder, not a regular file"},
    };
    // The superuser reads any file: a locked one can only be tried as another user.
    if (::geteuid() != 0) cases.push_back({"image_test_locked.png", ResultAccessDenied, "Permission denied"});
    for (const Case& c : cases) {
        Image image;
        std::string error;
        EXPECT_EQ(loadImage(c.path, &image, &error), c.result) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    }
    ::unlink("image_test_fifo.png");
    ::rmdir("image_test_folder.png");
    ::unlink("image_test_locked.png");
}

// Every prefix of every fixture: the loader never reads past the data (the sanitizer build checks), and
// whatever it accepts has the right size. A PNG cut before its closing 12-byte end chunk is refused.
TEST_F(ImageFile, TruncatedFilesNeverCrash) {
    writeFixtures();
    for (const Format& f : kFormats) {
        std::vector<uint8_t> bytes = readBytes(f.path);
        ASSERT_FALSE(bytes.empty()) << f.path;
        std::string cut = std::string("image_test_cut_") + (f.path + 11);
        for (size_t length = 0; length < bytes.size(); ++length) {
            writeBytes(cut, bytes, length);
            Image image;
            Result result = loadImage(cut.c_str(), &image);
            if (succeeded(result)) {
                EXPECT_EQ(image.rgba.size(), size_t(image.width) * image.height * 4) << cut << " " << length;
            } else {
                EXPECT_EQ(result, ResultInvalidData) << cut << " " << length;
            }
            if (std::string(f.path).find(".png") != std::string::npos && length < bytes.size() - 12) {
                EXPECT_EQ(result, ResultInvalidData) << "png cut at " << length;
            }
        }
    }
}

TEST_F(ImageFile, WritePngRoundTripsWithPitch) {
    // Rows padded to 16 bytes: the padding must not reach the file.
    std::vector<uint8_t> padded(16 * 2, 0xEE);
    std::copy(kPixels.begin(), kPixels.begin() + 12, padded.begin());
    std::copy(kPixels.begin() + 12, kPixels.end(), padded.begin() + 16);
    ASSERT_EQ(writePng("image_test_pitch.png", 3, 2, padded.data(), 16), ResultOk);
    Image image;
    ASSERT_EQ(loadImage("image_test_pitch.png", &image), ResultOk);
    EXPECT_EQ(image.rgba, kPixels);
    EXPECT_LT(writePng("no/such/folder/out.png", 3, 2, kPixels.data()), 0);
    EXPECT_LT(writePng("image_test_zero.png", 0, 2, kPixels.data()), 0);
    std::string error;
    EXPECT_LT(writePng("/dev/full", 3, 2, kPixels.data(), 0, &error), 0);
    EXPECT_EQ(error, "/dev/full: cannot write the file (No space left on device)");
}

// A Huffman table with more codes than a JPEG can have made the all-in-one decoder write past its tables;
// JPEG files now go to a decoder that refuses it.
TEST_F(ImageFile, JpegWithAnOverfullHuffmanTableIsRefused) {
    writeFixtures();
    std::vector<uint8_t> jpg = readBytes("image_test.jpg");
    size_t dht = 2;
    while (dht + 21 < jpg.size() && !(jpg[dht] == 0xFF && jpg[dht + 1] == 0xC4)) ++dht;
    ASSERT_LT(dht + 21, jpg.size()) << "no Huffman table in the fixture";
    for (size_t i = 0; i < 16; ++i) jpg[dht + 5 + i] = 0x20;  // 16 x 32 = 512 codes
    writeBytes("image_test_dht.jpg", jpg, jpg.size());
    Image image;
    std::string error;
    EXPECT_EQ(loadImage("image_test_dht.jpg", &image, &error), ResultInvalidData);
    EXPECT_EQ(error, "image_test_dht.jpg: not a readable image (Bogus Huffman table definition)");
    EXPECT_TRUE(image.rgba.empty());
}

class TextureFileTest : public InOwnFolder {
  protected:
    void SetUp() override {
        InOwnFolder::SetUp();
        *adapter_.put() = createRecordingAdapter();
        PresentParameters params;
        params.backBufferWidth = 64;
        params.backBufferHeight = 32;
        ASSERT_EQ(adapter_->createDevice(DeviceTypeHal, 0, params, device_.put()), ResultOk);
        writeFixtures();
        device().log().clear();
    }
    RecordingDevice& device() { return static_cast<RecordingDevice&>(*device_.get()); }

    Ref<RecordingAdapter> adapter_;
    Ref<Device> device_;
};

TEST_F(TextureFileTest, MakesAMipmappedManagedTextureOfBgraPixels) {
    Ref<Texture> texture;
    ASSERT_EQ(createTextureFromFile(*device_.get(), "image_test.png", texture.put()), ResultOk);
    EXPECT_EQ(device().log().entries(), (std::vector<std::string>{"createTexture 3 2 0 0 21 1 -> texture1",
                                                                  "updateTexture texture1 12"}));
    EXPECT_EQ(texture->width(), 3u);
    // The first pixel, red, arrives as B, G, R, A.
    const std::vector<uint8_t>& pixels = dynamic_cast<RecordingTexture&>(*texture.get()).pixels;
    ASSERT_EQ(pixels.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4),
              (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(TextureFileTest, FailuresLeaveNoTexture) {
    uint32_t before = device().liveObjects();
    Texture* texture = reinterpret_cast<Texture*>(1);
    EXPECT_EQ(createTextureFromFile(*device_.get(), "no/such/picture.png", &texture), ResultFileNotFound);
    EXPECT_EQ(texture, nullptr);
    writeBytes("image_test_text.png", std::vector<uint8_t>(64, 'x'), 64);
    EXPECT_EQ(createTextureFromFile(*device_.get(), "image_test_text.png", &texture), ResultInvalidData);
    EXPECT_TRUE(device().log().entries().empty());  // nothing reached the device

    device().log().failCall("createTexture", 1, ResultOutOfVideoMemory);
    EXPECT_EQ(createTextureFromFile(*device_.get(), "image_test.png", &texture), ResultOutOfVideoMemory);
    EXPECT_EQ(texture, nullptr);
    device().log().failCall("updateTexture");
    EXPECT_EQ(createTextureFromFile(*device_.get(), "image_test.png", &texture), ResultInvalidCall);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(device().liveObjects(), before);
}

}  // namespace
