// The recording back end: the call log, fake resources and their references, planned failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/device/recording/RecordingAdapter.h"
#include "platform/device/recording/RecordingDevice.h"

namespace platform::device {
namespace {

using ::testing::ElementsAre;

// Fixture giving each case a fresh 640x480 recording device and a reference to that device's call
// log. Members are initialised in declaration order, so log must stay below device or it would
// read through an empty Ref.
class RecordingDeviceTest : public ::testing::Test {
  protected:
    Ref<RecordingDevice> device{createRecordingDevice(640, 480)};
    CallLog& log = device->log();
};

// The log format: the call name, then the arguments in call order with enums written as plain
// numbers, and "-> name" for each object created. Names are the kind plus a per-kind counter, so
// the texture's level takes surface1 and the depth surface takes surface2.
TEST_F(RecordingDeviceTest, LogsEachCallWithItsArgumentsAndObjectNames) {
    Ref<Texture> texture;
    ASSERT_EQ(
        device->createTexture(320, 180, 1, UsageRenderTarget, FormatX8R8G8B8, PoolDefault, texture.put()),
        ResultOk);
    Ref<Surface> level;
    ASSERT_EQ(texture->getSurfaceLevel(0, level.put()), ResultOk);
    Ref<Surface> depth;
    ASSERT_EQ(device->createDepthStencilSurface(320, 180, FormatD24S8, Multisample4, 0, true, depth.put()),
              ResultOk);
    device->setRenderTarget(0, level.get());
    device->setDepthStencilSurface(depth.get());
    device->setRenderState(RenderStateCullMode, CullCcw);
    // The colour is logged as eight hex digits and the float depth as "1", so any change to number
    // formatting in the log breaks this expectation.
    device->clear(ClearTarget | ClearZBuffer, 0x0000FF00, 1.0f, 0);

    EXPECT_THAT(
        log.entries(),
        ElementsAre("createTexture 320 180 1 1 22 0 -> texture1", "getSurfaceLevel texture1 0 -> surface1",
                    "createDepthStencilSurface 320 180 75 4 0 1 -> surface2", "setRenderTarget 0 surface1",
                    "setDepthStencilSurface surface2", "setRenderState 22 3", "clear 3 0x0000FF00 1 0"));
}

// Reference count trace: the first getSurfaceLevel gives the level one reference, the second
// returns the same object and adds one (2), and getRenderTarget adds another (3). setRenderTarget
// adds none, since the count is still 2 after binding.
TEST_F(RecordingDeviceTest, GettersAddAReferenceAndEverythingIsFreedOnce) {
    Ref<Texture> texture;
    device->createTexture(64, 64, 1, UsageRenderTarget, FormatA8R8G8B8, PoolDefault, texture.put());
    Ref<Surface> level;
    texture->getSurfaceLevel(0, level.put());
    Ref<Surface> again;
    texture->getSurfaceLevel(0, again.put());
    EXPECT_EQ(level.get(), again.get());
    EXPECT_EQ(level->references(), 2u);

    device->setRenderTarget(0, level.get());
    Ref<Surface> saved;
    ASSERT_EQ(device->getRenderTarget(0, saved.put()), ResultOk);
    EXPECT_EQ(saved.get(), level.get());
    EXPECT_EQ(level->references(), 3u);

    saved.reset();
    again.reset();
    // The level holds a reference to its texture, so two objects stay alive here: the texture and
    // the level.
    texture.reset();  // the level keeps its texture alive
    EXPECT_EQ(device->liveObjects(), 2u);
    level.reset();
    // Dropping the last level reference frees the level and, through it, the texture. The device
    // also drops its binding to the freed surface instead of keeping a pointer to it.
    EXPECT_EQ(device->liveObjects(), 0u);
    // A freed object is no longer bound: nothing dangles.
    EXPECT_EQ(device->renderTarget(), nullptr);
}

// A resource holds a reference to its device, so the buffer still locks and unlocks after the
// fixture's Ref is reset. An offset and size of 0 map the whole buffer.
TEST_F(RecordingDeviceTest, ObjectsKeepTheirDeviceAlive) {
    Ref<VertexBuffer> buffer;
    device->createVertexBuffer(96, UsageDynamic | UsageWriteOnly, 0, PoolDefault, buffer.put());
    device.reset();  // the engine releases the device before its global objects
    void* data = nullptr;
    EXPECT_EQ(buffer->lock(0, 0, &data, LockDiscard), ResultOk);
    EXPECT_EQ(buffer->unlock(), ResultOk);
}

// failCall(name, n, result) makes only the nth call of that name fail, counting from 1, with the
// given result. The calls before and after it succeed. The failed call is still logged, with "->
// failed" and the result in hex, and its output stays null.
TEST_F(RecordingDeviceTest, PlannedFailureHitsTheNthCallOfThatName) {
    log.failCall("createDepthStencilSurface", 2, ResultOutOfVideoMemory);
    Ref<Surface> first, second, third;
    EXPECT_EQ(device->createDepthStencilSurface(8, 8, FormatD24S8, MultisampleNone, 0, true, first.put()),
              ResultOk);
    EXPECT_EQ(device->createDepthStencilSurface(8, 8, FormatD24S8, MultisampleNone, 0, true, second.put()),
              ResultOutOfVideoMemory);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(device->createDepthStencilSurface(8, 8, FormatD24S8, MultisampleNone, 0, true, third.put()),
              ResultOk);
    EXPECT_EQ(log.entries()[1], "createDepthStencilSurface 8 8 75 0 0 1 -> failed 0x8876017C");
}

// With no count or result, the first getSurfaceLevel after arming fails with ResultInvalidCall, as
// the logged hex shows. Planned failures reach methods on resources, not only methods on the
// device.
TEST_F(RecordingDeviceTest, PlannedFailuresReachResourceMethods) {
    Ref<Texture> texture;
    device->createTexture(8, 8, 1, UsageDynamic, FormatX8R8G8B8, PoolDefault, texture.put());
    log.failCall("getSurfaceLevel");
    Ref<Surface> level;
    EXPECT_EQ(texture->getSurfaceLevel(0, level.put()), ResultInvalidCall);
    EXPECT_EQ(level.get(), nullptr);
    EXPECT_EQ(log.entries().back(), "getSurfaceLevel texture1 0 -> failed 0x8876086C");
}

// Everything a draw needs, so that each case can take one piece away.
struct DrawSetup {
    Ref<VertexBuffer> vertices;
    Ref<IndexBuffer> indices;
    Ref<VertexDeclaration> declaration;

    // Creates a 128-byte vertex buffer (four 32-byte vertices), a 12-byte index buffer (six 16-bit
    // indices) and a declaration with one float3 position. VertexElementEnd terminates the element
    // array.
    explicit DrawSetup(Device& device) {
        device.createVertexBuffer(4 * 32, UsageWriteOnly, 0, PoolDefault, vertices.put());
        device.createIndexBuffer(6 * 2, UsageWriteOnly, FormatIndex16, PoolManaged, indices.put());
        VertexElement elements[] = {{0, 0, DeclTypeFloat3, DeclMethodDefault, DeclUsagePosition, 0},
                                    VertexElementEnd};
        device.createVertexDeclaration(elements, declaration.put());
    }
};

// Each pass builds its own device, so a binding left from an earlier pass cannot hide the missing
// piece. The draw of 2 triangles over 4 vertices succeeds only with the stream, declaration and
// indices all bound. A refused draw does not raise drawCount.
TEST_F(RecordingDeviceTest, DrawWithAMissingPieceIsRefusedNotDrawn) {
    enum Missing { Nothing, Stream, Declaration, Indices };
    for (Missing missing : {Nothing, Stream, Declaration, Indices}) {
        Ref<RecordingDevice> fresh(createRecordingDevice());
        DrawSetup setup(*fresh);
        fresh->setStreamSource(0, missing == Stream ? nullptr : setup.vertices.get(), 0, 32);
        fresh->setVertexDeclaration(missing == Declaration ? nullptr : setup.declaration.get());
        fresh->setIndices(missing == Indices ? nullptr : setup.indices.get());
        Result result = fresh->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 2);
        // Streaming the enum prints its number on failure, which names the case that went wrong.
        EXPECT_EQ(result, missing == Nothing ? ResultOk : ResultInvalidCall) << missing;
        EXPECT_EQ(fresh->drawCount(), missing == Nothing ? 1u : 0u) << missing;
    }
}

// The index buffer holds six indices. Three triangles from start 0 need 9 indices, and two
// triangles from start 3 need indices 3 to 8. Both run past index 5, so both draws are refused.
TEST_F(RecordingDeviceTest, DrawPastTheEndOfTheIndexBufferIsRefused) {
    DrawSetup setup(*device);
    device->setStreamSource(0, setup.vertices.get(), 0, 32);
    device->setVertexDeclaration(setup.declaration.get());
    device->setIndices(setup.indices.get());
    EXPECT_EQ(device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 3), ResultInvalidCall);
    EXPECT_EQ(device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 3, 2), ResultInvalidCall);
}

TEST_F(RecordingDeviceTest, ReleasedBoundBufferIsUnboundSoTheNextDrawIsRefused) {
    DrawSetup setup(*device);
    device->setStreamSource(0, setup.vertices.get(), 0, 32);
    device->setVertexDeclaration(setup.declaration.get());
    device->setIndices(setup.indices.get());
    // This drops the only reference, because binding adds none. The buffer is freed, the device
    // unbinds it, and the draw then fails as if no indices had been set.
    setup.indices.reset();
    EXPECT_EQ(device->drawIndexedPrimitive(PrimitiveTriangleList, 0, 0, 4, 0, 2), ResultInvalidCall);
}

TEST_F(RecordingDeviceTest, LocksStayInsideTheBufferAndKeepTheBytes) {
    Ref<IndexBuffer> buffer;
    device->createIndexBuffer(12, UsageWriteOnly, FormatIndex16, PoolManaged, buffer.put());
    void* data = nullptr;
    // Offset 8 with size 8 ends at byte 16, past the 12-byte buffer, so the lock is refused and
    // data is left untouched.
    EXPECT_EQ(buffer->lock(8, 8, &data, 0), ResultInvalidCall);
    EXPECT_EQ(data, nullptr);
    ASSERT_EQ(buffer->lock(0, 0, &data, 0), ResultOk);
    void* second = nullptr;
    // Only one lock may be open at a time. Likewise a second unlock without a lock is refused, and
    // after unlock bufferBytes exposes the stored bytes.
    EXPECT_EQ(buffer->lock(0, 0, &second, 0), ResultInvalidCall);  // already locked
    const uint16_t indices[] = {0, 1, 2, 3, 2, 1};
    std::memcpy(data, indices, sizeof indices);
    EXPECT_EQ(buffer->unlock(), ResultOk);
    EXPECT_EQ(buffer->unlock(), ResultInvalidCall);
    const std::vector<uint8_t>& bytes = RecordingDevice::bufferBytes(buffer.get());
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(std::memcmp(bytes.data(), indices, 12), 0);
}

// endScene without beginScene fails, and so does a nested beginScene. Refused calls are still
// logged, and calls() gives only the names that entries() prefixes.
TEST_F(RecordingDeviceTest, ScenesDoNotNest) {
    EXPECT_EQ(device->endScene(), ResultInvalidCall);
    EXPECT_EQ(device->beginScene(), ResultOk);
    EXPECT_EQ(device->beginScene(), ResultInvalidCall);
    EXPECT_EQ(device->endScene(), ResultOk);
    EXPECT_THAT(log.calls(), ElementsAre("endScene", "beginScene", "beginScene", "endScene"));
}

// A 4x multisampled target is copied onto a single-sample texture level. Null rects cover the
// whole surfaces. The clear colour 0x0000FF00 reads back as 0,255,0,255, so alpha comes back 255
// although the colour's top byte is 0.
TEST_F(RecordingDeviceTest, ReadPixelsGivesTheClearedAndCopiedColour) {
    Ref<Surface> target;
    device->createRenderTarget(4, 2, FormatX8R8G8B8, Multisample4, 0, false, target.put());
    Ref<Texture> texture;
    device->createTexture(4, 2, 1, UsageRenderTarget, FormatX8R8G8B8, PoolDefault, texture.put());
    Ref<Surface> level;
    texture->getSurfaceLevel(0, level.put());
    device->setRenderTarget(0, target.get());
    device->clear(ClearTarget, 0x0000FF00, 1.0f, 0);
    ASSERT_EQ(device->stretchRect(target.get(), nullptr, level.get(), nullptr, TextureFilterNone), ResultOk);
    Pixels pixels;
    ASSERT_EQ(device->readPixels(level.get(), &pixels), ResultOk);
    EXPECT_EQ(pixels.width, 4u);
    EXPECT_EQ(pixels.height, 2u);
    EXPECT_THAT(std::vector<uint8_t>(pixels.rgba.begin(), pixels.rgba.begin() + 4),
                ElementsAre(0, 255, 0, 255));
}

// A null source reads the back buffer filled by the clear, so 0x00FF0000 arrives as red
// 255,0,0,255.
TEST_F(RecordingDeviceTest, ReadbackLandsAtOnceAndTimersTakeNoTime) {
    device->clear(ClearTarget, 0x00FF0000, 1.0f, 0);
    Ref<Readback> readback;
    ASSERT_EQ(device->createReadback(640, 480, readback.put()), ResultOk);
    const uint8_t* rgba = nullptr;
    // map fails before any start. Because the copy lands at once, map succeeds right after
    // startReadback.
    EXPECT_EQ(readback->map(&rgba), ResultInvalidCall);  // nothing started
    ASSERT_EQ(device->startReadback(nullptr, readback.get()), ResultOk);
    ASSERT_EQ(readback->map(&rgba), ResultOk);
    EXPECT_THAT(std::vector<uint8_t>(rgba, rgba + 4), ElementsAre(255, 0, 0, 255));
    EXPECT_EQ(device->startReadback(nullptr, readback.get()), ResultInvalidCall);  // still mapped
    EXPECT_EQ(readback->unmap(), ResultOk);
    Ref<Readback> small;
    device->createReadback(4, 4, small.put());
    // A 4x4 readback is smaller than the 640x480 back buffer, so starting it is refused.
    EXPECT_EQ(device->startReadback(nullptr, small.get()), ResultInvalidCall);

    Ref<GpuTimer> timer;
    ASSERT_EQ(device->createGpuTimer(timer.put()), ResultOk);
    uint64_t nanoseconds = 1;
    // elapsed fails before a begin and end pair. After the pair it reports 0, overwriting the 1
    // set above.
    EXPECT_EQ(timer->elapsed(&nanoseconds, false), ResultInvalidCall);
    EXPECT_EQ(timer->begin(), ResultOk);
    EXPECT_EQ(timer->end(), ResultOk);
    EXPECT_EQ(timer->elapsed(&nanoseconds, false), ResultOk);
    EXPECT_EQ(nanoseconds, 0u);
    // Only device calls appear, including the refused startReadback calls. map, unmap and the
    // timer's own calls leave no entry.
    EXPECT_THAT(log.calls(), ElementsAre("clear", "createReadback", "startReadback", "startReadback",
                                         "createReadback", "startReadback", "createGpuTimer"));
}

// The defaults are: depth test off, cull mode CullCcw, and colour write mask 15, which is the four
// low bits set.
TEST_F(RecordingDeviceTest, RenderStatesStartAtTheirDefaults) {
    EXPECT_EQ(device->renderState(RenderStateZEnable), 0u);
    EXPECT_EQ(device->renderState(RenderStateCullMode), uint32_t(CullCcw));
    EXPECT_EQ(device->renderState(RenderStateColorWriteEnable), 15u);
    device->setRenderState(RenderStateZEnable, 1);
    EXPECT_EQ(device->renderState(RenderStateZEnable), 1u);
}

TEST_F(RecordingDeviceTest, ProgramCallsAreLoggedForTheEffectLayer) {
    Ref<Program> program;
    std::string errors;
    // createProgram is logged with only the source name. The floats are logged in short form (0.5,
    // 0.25).
    ASSERT_EQ(device->createProgram({"blur.fx", "vs", "fs"}, program.put(), &errors), ResultOk);
    const float offset[] = {0.5f, 0.25f};
    device->setProgramFloats(program.get(), "offset", offset, 2);
    // callLog()->add puts a line into the same log from outside, so the effect layer's own steps
    // interleave with the device calls in order.
    device->callLog()->add("Effect::setFloat radius 2");
    device->setProgramSampler(program.get(), "tex0", 1);
    EXPECT_THAT(log.entries(),
                ElementsAre("createProgram blur.fx -> program1", "setProgramFloats program1 offset 0.5 0.25",
                            "Effect::setFloat radius 2", "setProgramSampler program1 tex0 1"));

    // The planned failure makes createProgram return a negative result, and the error text names
    // the source file.
    log.failCall("createProgram");
    Ref<Program> broken;
    EXPECT_LT(device->createProgram({"bad.fx", "", ""}, broken.put(), &errors), 0);
    EXPECT_NE(errors.find("bad.fx"), std::string::npos);
}

// modeCount counts only modes of the asked format. enumMode indexes from 0, so index 2 of two
// modes fails. MultisampleNone passes without being listed, and only the listed types pass besides
// it.
TEST(RecordingAdapterTest, ReportsItsModeTableAndSampleSupport) {
    RecordingAdapterConfig config;
    config.modes = {{320, 240, 60, FormatX8R8G8B8}, {800, 600, 75, FormatX8R8G8B8}};
    config.multisampleTypes = {Multisample2, Multisample8};
    Ref<RecordingAdapter> adapter(createRecordingAdapter(config));
    EXPECT_EQ(adapter->modeCount(FormatX8R8G8B8), 2u);
    EXPECT_EQ(adapter->modeCount(FormatA8R8G8B8), 0u);
    DisplayMode mode;
    ASSERT_EQ(adapter->enumMode(FormatX8R8G8B8, 1, &mode), ResultOk);
    EXPECT_EQ(mode.width, 800u);
    EXPECT_EQ(mode.refreshRate, 75u);
    EXPECT_LT(adapter->enumMode(FormatX8R8G8B8, 2, &mode), 0);

    auto check = [&](MultisampleType type) {
        return adapter->checkMultisampleType(DeviceTypeHal, FormatX8R8G8B8, false, type, nullptr);
    };
    EXPECT_EQ(check(MultisampleNone), ResultOk);
    EXPECT_EQ(check(Multisample2), ResultOk);
    EXPECT_EQ(check(Multisample4), ResultNotAvailable);
    EXPECT_EQ(check(Multisample8), ResultOk);
}

// With hasDisplay off, createWindow returns a negative result, windowCreated stays false and
// lastError mentions the display.
TEST(RecordingAdapterTest, WindowFailsWithoutADisplayAndSaysWhy) {
    RecordingAdapterConfig config;
    config.hasDisplay = false;
    Ref<RecordingAdapter> adapter(createRecordingAdapter(config));
    EXPECT_LT(adapter->createWindow("BIG", 0, 0, 800, 600), 0);
    EXPECT_FALSE(adapter->windowCreated());
    EXPECT_NE(adapter->lastError().find("display"), std::string::npos);
}

// The device writes to the adapter's log, so both calls share one list. The back buffer is named
// backBuffer rather than taking a counter name.
TEST(RecordingAdapterTest, DeviceSharesTheAdapterLog) {
    Ref<RecordingAdapter> adapter(createRecordingAdapter());
    PresentParameters params;
    params.backBufferWidth = 1024;
    params.backBufferHeight = 768;
    params.backBufferFormat = FormatX8R8G8B8;
    params.backBufferCount = 3;
    params.windowed = true;
    params.autoDepthStencilFormat = FormatD24S8;
    Ref<Device> device;
    ASSERT_EQ(adapter->createDevice(DeviceTypeHal, CreateHardwareVertexProcessing, params, device.put()),
              ResultOk);
    Ref<Surface> backBuffer;
    ASSERT_EQ(device->getRenderTarget(0, backBuffer.put()), ResultOk);
    EXPECT_EQ(backBuffer->width(), 1024u);
    EXPECT_THAT(adapter->log().entries(), ElementsAre("createDevice 1 0x40 1024 768 22 3 0 0 1 1 0 75 0 0",
                                                      "getRenderTarget 0 -> backBuffer"));

    adapter->log().failCall("createDevice");
    Ref<Device> second;
    // The literal 0x40 equals CreateHardwareVertexProcessing, as the logged createDevice line
    // shows. The armed failure returns ResultInvalidCall and leaves the output null.
    EXPECT_EQ(adapter->createDevice(DeviceTypeHal, 0x40, params, second.put()), ResultInvalidCall);
    EXPECT_EQ(second.get(), nullptr);
}

}  // namespace
}  // namespace platform::device
