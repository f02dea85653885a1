/*
 * Exercises the bookkeeping that the render executor does around its device calls, using a fake
 * executor that records what reaches the device side. The tests call entry points such as
 * executeDrawCall, beginTimedZone, generateMipMaps and clearRenderTargets, then read the fake's
 * lists of events, zones and clear requests. The fixture builds a new registry and executor for
 * each test, so frame index, statistics and timer entries start afresh.
 */
#include "RhiTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "rhi/IRenderExecutorListener.h"

#include <gtest/gtest.h>

namespace rhi_test::executor {

// Turns each callback into a string in one shared list, so a single comparison checks order,
// number and arguments of the calls. The API mode is written as its number, which is why the tests
// look for "before:2".
class RecordingListener : public IRenderExecutorListener {
public:
    void beforeDrawCall(const DrawCall&, GraphicsApiMode mode) override
    {
        events.push_back("before:" + std::to_string(static_cast<int>(mode)));
    }
    void onStartFrame(unsigned int frameIndex) override { events.push_back("start:" + std::to_string(frameIndex)); }
    void afterDrawCall(const DrawCall&, GraphicsApiMode) override { events.push_back("after"); }
    void onEndFrame() override { events.push_back("end"); }
    std::vector<std::string> events;
};

class RenderExecutorTest : public ::testing::Test {
protected:
    RenderExecutorTest()
        : executor(registry)
    {
    }
    // Must stay declared ahead of the executor: members are constructed in declaration order, and
    // the executor receives this registry in its constructor.
    CVarRegistry registry;
    FakeRenderExecutor executor;
};

TEST_F(RenderExecutorTest, ListenersSurroundDrawsAndFrames)
{
    auto listener = std::make_shared<RecordingListener>();
    // Three frames run before the listener is added, so the index it later reports, 3, cannot be
    // mistaken for an initial value.
    for (int frame = 0; frame < 3; ++frame) {
        executor.startFrame(glm::uvec2(8, 8));
        executor.endFrame();
    }
    EXPECT_EQ(executor.getFrameIndex(), 3u);
    // Two additions followed by one removal leave the listener registered, and it still gets each
    // event once.
    executor.addListener(listener);
    executor.addListener(listener);
    executor.removeListener(listener);
    executor.startFrame(glm::uvec2(8, 8));
    DrawCall call;
    call.setShader("Pass.glsl", {});
    executor.executeDrawCall(call);
    executor.endFrame();
    EXPECT_EQ(listener->events, (std::vector<std::string>{"start:3", "before:2", "after", "end"}));
    EXPECT_EQ(executor.statistics().drawCalls, 1u);
    executor.resetStatistics();
    EXPECT_EQ(executor.statistics().drawCalls, 0u);
}

TEST_F(RenderExecutorTest, AFailedDrawIsNeitherFollowedNorCounted)
{
    auto listener = std::make_shared<RecordingListener>();
    executor.addListener(listener);
    // The fake throws in the middle of the draw. By then beforeDrawCall has been sent, but
    // afterDrawCall and the counter are skipped, so a listener must not rely on every "before"
    // having its "after".
    executor.throwOnDraw = true;
    EXPECT_THROW(executor.executeDrawCall(DrawCall()), std::runtime_error);
    EXPECT_EQ(listener->events, std::vector<std::string>{"before:2"});
    EXPECT_EQ(executor.statistics().drawCalls, 0u);
}

TEST_F(RenderExecutorTest, TimedZonesReuseFreeEntries)
{
    EXPECT_EQ(executor.beginTimedZone(), 0u);
    EXPECT_EQ(executor.beginTimedZone(), 1u);
    // Ending zone 0 frees its entry while entry 1 is still open, so the next zone gets index 0
    // again and not 2. The device has its own numbering: entry 0 was backed by device timer 100.
    auto first = executor.endTimedZone(0);
    EXPECT_EQ(executor.endedZones.back(), 100u);
    EXPECT_EQ(executor.beginTimedZone(), 0u);
    // The time arrives after entry 0 has been handed out again. The first future must still
    // receive it, so the promise has to travel with the device timer and not stay in the entry.
    executor.openZones[100].set_value(std::chrono::microseconds(42));
    EXPECT_EQ(first.get(), std::chrono::microseconds(42));

    // Index 57 was never handed out. The call is still passed on, with -1 converted to unsigned as
    // the device timer, so that the promise gets fulfilled and get() below does not block.
    std::promise<std::chrono::microseconds> unknown;
    auto unknownFuture = unknown.get_future();
    executor.endTimedZone(57, std::move(unknown));
    EXPECT_EQ(executor.endedZones.back(), static_cast<unsigned int>(-1));
    EXPECT_EQ(unknownFuture.get(), std::chrono::microseconds(111));

    executor.timersAvailable = false;
    const unsigned int noTimer = executor.beginTimedZone();
    EXPECT_EQ(executor.beginTimedZone(), noTimer) << "an entry without a device timer stays free";
}

TEST_F(RenderExecutorTest, MipmapGenerationMarksLevels)
{
    auto single = std::make_shared<Texture2D>();
    single->initializeWithParameters(glm::uvec3(1, 1, 1), 1, TextureFormat::RGBA_8, {}, MipMapLevels::FULL_CHAIN, {});
    executor.generateMipMaps(single, MipMapLevels::FULL_CHAIN, std::nullopt);
    EXPECT_TRUE(executor.mipmapCalls.empty()) << "a 1 x 1 texture is left untouched";

    auto array = std::make_shared<Texture2DArray>();
    array->initializeWithParameters(glm::uvec3(16, 16, 1), 4, TextureFormat::RGBA_8, {}, MipMapLevels::FULL_CHAIN, {});
    // The layer range leaves layer 0 unmarked. A 16 x 16 texture has the levels 16, 8, 4, 2 and 1,
    // so a full chain sets five bits, which is 0x1F.
    executor.generateMipMaps(array, MipMapLevels::FULL_CHAIN, glm::uvec2(1, 3));
    ASSERT_EQ(executor.mipmapCalls.size(), 1u);
    EXPECT_EQ(array->getValidLevelMask(0), 0u);
    EXPECT_EQ(array->getValidLevelMask(1), 0x1Fu);
    EXPECT_EQ(array->getValidLevelMask(2), 0x1Fu);

    // An explicit level count of 2 sets bits 1 and 2, binary 110 or 0x6. Without a layer range,
    // layer 0 is now marked as well.
    executor.generateMipMaps(array, MipMapLevels{2}, std::nullopt);
    EXPECT_EQ(array->getValidLevelMask(0), 0x6u) << "levels 1 to 2 of every layer";
    EXPECT_EQ(array->getValidLevelMask(3), 0x6u);
}

TEST_F(RenderExecutorTest, DefaultClearMaskComesFromTheFormats)
{
    auto color = std::make_shared<Texture2D>();
    color->initializeWithParameters(glm::uvec3(4, 4, 1), 1, TextureFormat::RGBA_8, {}, MipMapLevels{1}, {});
    auto depth = std::make_shared<Texture2D>();
    depth->initializeWithParameters(glm::uvec3(4, 4, 1), 1, TextureFormat::DEPTH_24_STENCIL_8, {}, MipMapLevels{1}, {});
    // Stays uninitialized on purpose. It has no format to derive an aspect from, so clearing it
    // gives a mask of 0.
    auto undefined = std::make_shared<Texture2D>();
    auto stencil = std::make_shared<Texture2D>();
    stencil->initializeWithParameters(glm::uvec3(4, 4, 1), 1, TextureFormat::STENCIL_8, {}, MipMapLevels{1}, {});

    executor.clearRenderTargets(RenderTarget(std::shared_ptr<TextureBase>(color)),
                                RenderTarget(std::shared_ptr<TextureBase>(depth)));
    // The mask is the union over both targets: colour from the first, depth and stencil from the
    // second, which makes three bits, 2 + 4 + 8 = 14.
    EXPECT_EQ(executor.clearInfos.back().aspectMask, 14);
    EXPECT_EQ(executor.clearedTargetCounts.back(), 2u);
    executor.clearRenderTargets(RenderTarget(std::shared_ptr<TextureBase>(undefined)));
    EXPECT_EQ(executor.clearInfos.back().aspectMask, 0);
    executor.clearRenderTargets(RenderTarget(std::shared_ptr<TextureBase>(stencil)));
    EXPECT_EQ(executor.clearInfos.back().aspectMask, ClearInfo::STENCIL);
    // Integer colours take an overload of their own and must arrive in colorUint unconverted.
    executor.clearRenderTargets(glm::uvec4(1, 2, 3, 4), RenderTarget(std::shared_ptr<TextureBase>(color)));
    EXPECT_EQ(executor.clearInfos.back().colorUint, glm::uvec4(1, 2, 3, 4));
    // The second target is empty and adds no aspect, so the mask is that of the colour target
    // alone.
    std::array<RenderTarget, 2> pair{RenderTarget(std::shared_ptr<TextureBase>(color)), RenderTarget()};
    executor.clearRenderTargets(pair);
    EXPECT_EQ(executor.clearInfos.back().aspectMask, ClearInfo::COLOR);
}

TEST_F(RenderExecutorTest, ViewportSize)
{
    // Halves are rounded up: 0.5 becomes 1, 500.5 becomes 501 and 1.5 becomes 2, so a one-pixel
    // output does not shrink to nothing. With the last argument set the scale is ignored, and a
    // nonzero fixed size then takes the place of the output size.
    EXPECT_EQ(RenderExecutor::ComputeViewportSize(0.5f, glm::uvec2(0), glm::uvec2(1, 1), false), glm::uvec2(1, 1));
    EXPECT_EQ(RenderExecutor::ComputeViewportSize(0.5f, glm::uvec2(0), glm::uvec2(1001, 3), false), glm::uvec2(501, 2));
    EXPECT_EQ(RenderExecutor::ComputeViewportSize(0.5f, glm::uvec2(0), glm::uvec2(1001, 3), true), glm::uvec2(1001, 3));
    EXPECT_EQ(RenderExecutor::ComputeViewportSize(0.5f, glm::uvec2(640, 480), glm::uvec2(1001, 3), true),
              glm::uvec2(640, 480));
    EXPECT_EQ(executor.vulkanExecutor(), nullptr);
}

} // namespace rhi_test::executor
