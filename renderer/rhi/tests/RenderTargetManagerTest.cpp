/*
 * Checks how the render target manager hands out, shares, resizes and frees the textures it keeps
 * in numbered cache slots. A request takes over an unreferenced slot whose parameters fit, or else
 * gets another one. Dropping the last target releases the slot but not its texture, which goes
 * after enough idle frame starts. The tests therefore use inner scopes to decide when a reference
 * ends, then compare slot indices, cache entries and the textures the fake executor was told to
 * clear.
 */
#include "RenderTargetFixture.h"

#include "foundation/threading/IWatchdog.h"
#include "rhi/RenderTargetArray.h"

namespace rhi_test::render_target_manager {

using RenderTargetManagerTest = RenderTargetFixture;

// Counts notify() calls so that a test can see a resize report its progress. The other overrides
// are there only because the interface requires them.
class CountingWatchdog : public IWatchdog {
public:
    void setTimeout(std::chrono::milliseconds) override {}
    std::chrono::milliseconds getTimeout() const override { return std::chrono::milliseconds(0); }
    void setTimeoutHandler(std::function<void()>) override {}
    void start() override {}
    void notify() override { ++notifications; }
    void pause() override {}
    void resume() override {}
    void stop() override {}
    bool isRunning() const override { return true; }
    int notifications = 0;
};

TEST_F(RenderTargetManagerTest, IdenticalRequestsShareASlotOnlyAfterRelease)
{
    uint32_t releasedSlot = 0;
    {
        RenderTarget first = manager->get(request("Blur"));
        releasedSlot = slotOf(first);
    }
    // The inner scope has dropped the only reference, so the same parameters lead back to the same
    // slot. While this target lives, the next identical request must open a second slot, or two
    // passes would write to one texture.
    RenderTarget reused = manager->get(request("Blur"));
    EXPECT_EQ(slotOf(reused), releasedSlot);
    RenderTarget held = manager->get(request("Blur"));
    EXPECT_NE(slotOf(held), slotOf(reused));
    EXPECT_EQ(manager->getNumberOfSlots(), 2u);
}

TEST_F(RenderTargetManagerTest, WithoutReuseASlotServesOneRequestPerFrame)
{
    registry.fb_reuse.set(false, SignalingMode::Silent);
    uint32_t firstSlot = 0;
    {
        RenderTarget first = manager->get(request("Blur"));
        firstSlot = slotOf(first);
    }
    // Slot 0 is unreferenced here but has already served a request in this frame, which rules it
    // out as long as reuse is off.
    RenderTarget second = manager->get(request("Blur"));
    EXPECT_NE(slotOf(second), firstSlot);
    second = RenderTarget();
    manager->notifyFrameStart(RenderTargetManager::FrameMode::Rendered);
    RenderTarget nextFrame = manager->get(request("Blur"));
    // After the frame start both slots are free again. The test accepts either one and only
    // requires that no third slot is opened.
    EXPECT_LT(slotOf(nextFrame), 2u);
}

TEST_F(RenderTargetManagerTest, LockedSlotsAreHandedOutOncePerFrame)
{
    {
        RenderTarget first = manager->get(request("ShadowMap"));
    }
    // Names are matched by part and without regard to case: "shadow" locks the slot named
    // "ShadowMap".
    manager->lockTargets("shadow");
    RenderTarget again = manager->get(request("ShadowMap"));
    EXPECT_EQ(slotOf(again), 1u) << "the locked slot was already handed out this frame";
    again = RenderTarget();

    manager->lockTargets("");
    EXPECT_FALSE(manager->getCacheEntry(0).locked);
    manager->lockTargets("unrelated ");
    EXPECT_TRUE(manager->getCacheEntry(0).locked) << "the empty token after the blank locks every named slot";
    EXPECT_TRUE(manager->getCacheEntry(1).locked);
}

TEST_F(RenderTargetManagerTest, MipLevelCountsMatterOnlyWithoutViewMatching)
{
    for (int gpuMode : {7, 2}) {
        registry.sys_gpu.set(gpuMode, SignalingMode::Silent);
        // A new manager gives each mode an empty cache, so slot 0 is the one created by the first
        // request of that pass. In mode 2 the request for 4 levels takes over the slot made with 1
        // level; in mode 7 it does not.
        manager = std::make_shared<RenderTargetManager>(registry, errorState, allocator, executor, glm::uvec2(64, 64));
        {
            RenderTarget first = manager->get(request("Bloom"));
        }
        RenderTargetParameters moreLevels = request("Bloom");
        moreLevels.mipmapLevels = 4;
        RenderTarget second = manager->get(moreLevels);
        EXPECT_EQ(slotOf(second) == 0, gpuMode == 2) << "GPU mode " << gpuMode;
    }
}

TEST_F(RenderTargetManagerTest, UsageBitsMustBeCoveredAndExactUsageWins)
{
    RenderTargetParameters wide = request("Wide");
    wide.usage |= TextureUsageFlagBits::STORAGE;
    {
        // Both targets are held at the same time so that they occupy two slots: 0 with the
        // additional STORAGE bit and 1 with the default usage.
        RenderTarget a = manager->get(wide);
        RenderTarget b = manager->get(request("Exact"));
    }
    RenderTargetParameters plain = request("Plain");
    // After the scope both slots could serve this request. Slot 1 wins although slot 0 comes
    // first, because its usage has no surplus bits.
    RenderTarget matched = manager->get(plain);
    EXPECT_EQ(slotOf(matched), 1u) << "the exact usage is preferred";
    RenderTarget fallback = manager->get(plain);
    EXPECT_EQ(slotOf(fallback), 0u) << "a slot with more bits serves too";

    RenderTargetParameters needsBlit = request("Blit");
    needsBlit.usage |= TextureUsageFlagBits::BLIT_SOURCE;
    // Frees slot 1 before the last request. That slot is then refused for its missing BLIT_SOURCE
    // bit and not because it is in use.
    matched = RenderTarget();
    RenderTarget refused = manager->get(needsBlit);
    EXPECT_EQ(slotOf(refused), 2u);
}

TEST_F(RenderTargetManagerTest, ViewCompatibleRequestReallocatesAsMutable)
{
    registry.sys_gpu.set(2, SignalingMode::Silent);
    {
        RenderTarget color = manager->get(request("Color", TextureFormat::RGBA_8));
        color.setNeedsClear(false);
    }
    const std::shared_ptr<TextureBase> before = manager->getCacheEntry(0).texture;
    // RGBA_8 and R_32F both take 32 bits per texel, so one can be viewed as the other. The
    // existing texture was created without MUTABLE_FORMAT, so the slot is kept but its texture has
    // to be created anew.
    RenderTarget asFloat = manager->get(request("Float", TextureFormat::R_32F));
    ASSERT_EQ(slotOf(asFloat), 0u);
    EXPECT_NE(manager->getCacheEntry(0).texture, before);
    EXPECT_TRUE(manager->getCacheEntry(0).parameters.usage.isSet(TextureUsageFlagBits::MUTABLE_FORMAT));
    EXPECT_EQ(asFloat.getAndValidateManagedTexture().viewFormat, TextureFormat::R_32F);
    EXPECT_EQ(asFloat.getTextureFormat(), TextureFormat::R_32F);
    // The texture itself keeps the format of the first request; only the view handed to the second
    // caller is R_32F.
    EXPECT_EQ(manager->getCacheEntry(0).texture->getGpuFormat(), TextureFormat::RGBA_8);
    EXPECT_EQ(executor.clearedTextures.back(), manager->getCacheEntry(0).texture) << "the new texture is cleared";
}

TEST_F(RenderTargetManagerTest, IdleSlotIsReleasedAtTheTwentiethUnusedFrameStart)
{
    WeakRenderTarget weak;
    {
        // The weak target does not count as a reference, so the slot becomes idle at the end of
        // this scope.
        RenderTarget target = manager->get(request("Temporary"));
        weak = WeakRenderTarget(target);
    }
    EXPECT_TRUE(weak.hasExpired());
    for (int frame = 0; frame < 20; ++frame) {
        manager->notifyFrameStart(RenderTargetManager::FrameMode::Rendered);
    }
    EXPECT_NE(manager->getCacheEntry(0).texture, nullptr) << "the hand-out frame and 19 unused frame starts";
    // This 21st call brings the idle count to 20 and drops the texture. The cache entry itself
    // remains, empty, so the indices of other slots do not shift.
    manager->notifyFrameStart(RenderTargetManager::FrameMode::Rendered);
    EXPECT_EQ(manager->getCacheEntry(0).texture, nullptr);

    RenderTarget keepSecondSlot = manager->get(request("Other", TextureFormat::R_8));
    EXPECT_EQ(slotOf(keepSecondSlot), 0u) << "the released index is reused first";
    EXPECT_EQ(manager->getNumberOfSlots(), 1u);
}

TEST_F(RenderTargetManagerTest, HeldSlotsAreNeverReleased)
{
    RenderTarget held = manager->get(request("Held"));
    // Forty frame starts are twice the idle limit, so a held slot that was counted as idle would
    // have lost its texture by now.
    for (int frame = 0; frame < 40; ++frame) {
        manager->notifyFrameStart(RenderTargetManager::FrameMode::Rendered);
    }
    EXPECT_NE(manager->getCacheEntry(0).texture, nullptr);
    EXPECT_EQ(manager->getNumberOfTexturesInUse(), 1u);
}

TEST_F(RenderTargetManagerTest, ResizeReplacesReferencedRelativeTexturesOnly)
{
    CountingWatchdog watchdog;
    RenderTarget relative = manager->get(request("Lit", TextureFormat::RGBA_16F, ResolutionType::RelativeToShading));
    RenderTarget absolute = manager->get(request("Lut", TextureFormat::RGBA_8));
    {
        // This becomes slot 2. Its size is relative as well, but nobody refers to it when the
        // resize comes.
        RenderTarget idle = manager->get(request("Idle", TextureFormat::R_8, ResolutionType::RelativeToOutput));
    }
    manager->notifyFrameStart(RenderTargetManager::FrameMode::Rendered);
    const auto absoluteTexture = absolute.getTexture();

    manager->resizeRelativeFramebufferTextures(glm::uvec2(128, 96), &watchdog);
    EXPECT_EQ(relative.getTargetTextureResolution(), glm::uvec2(128, 96));
    EXPECT_TRUE(relative.needsClear());
    EXPECT_EQ(absolute.getTexture(), absoluteTexture);
    EXPECT_EQ(manager->getCacheEntry(2).texture->getResolution(0), glm::uvec2(64, 64)) << "idle slots are not resized";
    // Instead of being resized, the idle slot has its counter set straight to the limit of 20, so
    // the next frame start frees the outdated texture.
    EXPECT_EQ(manager->getCacheEntry(2).unusedFrameCount, 20u);
    EXPECT_EQ(watchdog.notifications, 2);
    EXPECT_EQ(manager->getShadingResolution(), glm::uvec2(128, 96));
    manager->notifyFrameStart(RenderTargetManager::FrameMode::Rendered);
    EXPECT_EQ(manager->getCacheEntry(2).texture, nullptr);

    const auto resized = relative.getTexture();
    manager->resizeRelativeFramebufferTextures(glm::uvec2(128, 96), &watchdog);
    EXPECT_EQ(relative.getTexture(), resized) << "an unchanged size allocates nothing";
}

TEST_F(RenderTargetManagerTest, UpscaledShadingResolution)
{
    RenderTarget shaded = manager->get(request("Shaded", TextureFormat::RGBA_8, ResolutionType::RelativeToShading));
    RenderTarget output = manager->get(request("Output", TextureFormat::RGBA_8, ResolutionType::RelativeToOutput));
    // Shading runs at the output size divided by the upscale factor, rounded up: 100 / 1.5 = 66.7
    // becomes 67 and 50 / 1.5 = 33.3 becomes 34. Targets relative to the output keep 100 x 50.
    manager->resizeRelativeFramebufferTextures(glm::uvec2(100, 50), 1.0f, 1.5f, nullptr);
    EXPECT_EQ(manager->getShadingResolution(), glm::uvec2(67, 34));
    EXPECT_EQ(shaded.getTargetTextureResolution(), glm::uvec2(67, 34));
    EXPECT_EQ(output.getTargetTextureResolution(), glm::uvec2(100, 50));
    EXPECT_FLOAT_EQ(manager->getUpscaleFactor(), 1.5f);
}

TEST_F(RenderTargetManagerTest, SubsamplingSignalFiresOnChangeOnly)
{
    int signals = 0;
    lsignal::slot owner;
    manager->getSubsamplingFactorChangedSignal().create_connection([&signals] { ++signals; }, &owner);
    // The first call changes the factor to 2.0 and fires the signal; the second sets the same
    // values and must stay quiet.
    manager->setSubsampleOrUpscaleFactor(2.0f, 1.0f);
    manager->setSubsampleOrUpscaleFactor(2.0f, 1.0f);
    EXPECT_EQ(signals, 1);
    manager->setSubsampleOrUpscaleFactor(0.5f, 1.5f);
    EXPECT_EQ(signals, 1);
    // The requested 0.5 is not kept: the subsampling factor reads back as 1.0, next to an upscale
    // factor of 1.5.
    EXPECT_FLOAT_EQ(manager->getSubsamplingFactor(), 1.0f);
    EXPECT_FLOAT_EQ(manager->getUpscaleFactor(), 1.5f);
}

TEST_F(RenderTargetManagerTest, UpscaleFactorOverrideAndMemory)
{
    // Emit is needed here because the manager copies the override in its change handler. An active
    // override also wins over any calculation from the resolution.
    registry.r_upscaleFactorOverride.set(2.5f, SignalingMode::Emit);
    EXPECT_FLOAT_EQ(manager->calculateNewUpscaleFactor(glm::uvec2(4000, 4000), false), 2.5f);
    EXPECT_FLOAT_EQ(manager->getUpscaleFactor(), 2.5f) << "the change handler copies the override";
    // At 1.0 the override no longer applies, so the factor is calculated from memory from here on.
    registry.r_upscaleFactorOverride.set(1.0f, SignalingMode::Emit);

    registry.r_upscaleAutomatic.set(true, SignalingMode::Silent);
    // The calculation needs a target whose memory follows the shading resolution. At 64 x 64 with
    // 16 bytes per texel this one takes 64 KiB.
    RenderTarget shaded = manager->get(request("Shaded", TextureFormat::RGBA_32F, ResolutionType::RelativeToShading));
    manager->notifyFrameStart(RenderTargetManager::FrameMode::Rendered);
    EXPECT_FLOAT_EQ(manager->calculateNewUpscaleFactor(glm::uvec2(128, 128), false), 1.0f) << "enough memory";
    // The area grows by 256 * 256 = 65536, which would bring the shaded target to 4 GiB. The
    // factor must rise above 1 to save memory but stay within the configured maximum.
    const float factor = manager->calculateNewUpscaleFactor(glm::uvec2(16384, 16384), false);
    EXPECT_GT(factor, 1.0f);
    EXPECT_LE(factor, registry.r_upscaleMaxFactor.value);
    // The last argument changes nothing as long as r_upscaleAllowCapturing is on. With the setting
    // off, the same call returns 1.0 however much memory is needed.
    EXPECT_FLOAT_EQ(manager->calculateNewUpscaleFactor(glm::uvec2(16384, 16384), true), factor);
    registry.r_upscaleAllowCapturing.set(false, SignalingMode::Silent);
    EXPECT_FLOAT_EQ(manager->calculateNewUpscaleFactor(glm::uvec2(16384, 16384), true), 1.0f);
}

TEST_F(RenderTargetManagerTest, UpscaleFactorsRoundUpToEighths)
{
    // 1.30 is 10.4 eighths and goes up to 11 / 8 = 1.375. A value already on an eighth moves on to
    // the next one, so 1.25 = 10 / 8 gives 1.375 too, while zero stays zero.
    EXPECT_FLOAT_EQ(detail::roundUpscaleFactor(1.30f), 1.375f);
    EXPECT_FLOAT_EQ(detail::roundUpscaleFactor(1.25f), 1.375f);
    EXPECT_FLOAT_EQ(detail::roundUpscaleFactor(0.0f), 0.0f);
    // An old size with a zero side has no area to scale from, so the result is 0 and not a
    // division by zero.
    EXPECT_EQ(detail::getRequiredMemory(MemoryAmount(1000), glm::uvec2(0, 10), glm::uvec2(10, 10)), MemoryAmount(0))
        << "nothing measured yet";
    // Memory is scaled by area: from 100 to 200 texels, 400 becomes 800.
    EXPECT_EQ(detail::getRequiredMemory(MemoryAmount(400), glm::uvec2(10, 10), glm::uvec2(20, 10)), MemoryAmount(800));
}

TEST_F(RenderTargetManagerTest, NameLookupsListEverySlotWithATexture)
{
    RenderTarget a = manager->get(request("GBuffer Albedo"));
    RenderTarget b = manager->get(request("GBuffer Normal", TextureFormat::RGBA_16F));
    const auto all = manager->getRenderTargets({""});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, "GBuffer Albedo");
    EXPECT_EQ(all[1].second.getTexture(), b.getTexture());
    // Matches are collected per search term and not merged: "normal" finds one target and
    // "gbuffer" finds both, so the normal target is listed twice.
    EXPECT_EQ(manager->getRenderTargets({"normal", "gbuffer"}).size(), 3u);
    EXPECT_EQ(a.getUsagesInCurrentFrame(), 1u) << "lookups are no uses";
}

TEST_F(RenderTargetManagerTest, FailedRequestsReportAFramebufferError)
{
    allocator->failAllocations = true;
    LogCapture log;
    // A failed allocation does not throw. The caller gets invalid targets and has to check
    // isValid(), while the error state records the parameters of both requests in order.
    const auto [first, second] = manager->get(request("Broken"), request("AlsoBroken"));
    EXPECT_FALSE(first.isValid());
    EXPECT_FALSE(second.isValid());
    EXPECT_EQ(errorState.getLastErrorType(), RendererErrorState::ErrorStateType::FramebufferError);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the parameter text is left open.
    EXPECT_EQ(errorState.getLastErrorDescription().rfind("Error initializing render target references\nRTParams [0]: "
                                                         "RenderTargetParameters[name: 'Broken'",
                                                         0),
              0u);
    EXPECT_NE(errorState.getLastErrorDescription().find("RTParams [1]: RenderTargetParameters[name: 'AlsoBroken'"),
              std::string::npos);
    EXPECT_TRUE(log.contains("Framebuffer Error: Error initializing render target references"));
    EXPECT_TRUE(log.contains("[GPUMEM] Fake Report for FramebufferManager"));

    // Clears the framebuffer error first, so the descriptions checked below must come from the two
    // calls with an empty target.
    errorState.flushErrorState();
    manager->getMipLevel(RenderTarget(), 1);
    EXPECT_EQ(errorState.getLastErrorDescription(), "No texture received for mip level RenderTarget!");
    manager->getLayer(RenderTarget(), 1, 0);
    EXPECT_EQ(errorState.getLastErrorDescription(), "No texture received for layered RenderTarget!");
}

TEST_F(RenderTargetManagerTest, NewTexturesAreClearedOnce)
{
    {
        RenderTarget first = manager->get(request("Accumulation"));
        // The manager has already cleared the new texture, so the caller need not do it. The
        // second request reuses the slot with its contents, and the list of cleared textures stays
        // at one entry.
        EXPECT_FALSE(first.needsClear());
    }
    RenderTarget second = manager->get(request("Accumulation"));
    EXPECT_EQ(executor.clearedTextures.size(), 1u);
}

TEST_F(RenderTargetManagerTest, MemoryIsAccountedToTheFramebufferGroup)
{
    RenderTarget target =
        manager->get(request("Color", TextureFormat::RGBA_8, ResolutionType::Absolute, glm::uvec2(64, 64)));
    const auto& tracker = allocator->getMemoryTracker();
    EXPECT_EQ(tracker.getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::FRAMEBUFFER),
              MemoryAmount(64 * 64 * 4));
    // Without a resolution type the sum covers every slot, here 64 * 64 texels of 4 bytes, or
    // 16384 bytes. The target is absolute, so asking for output-relative memory gives 0.
    EXPECT_EQ(manager->getMemoryUsage(std::nullopt), MemoryAmount(64 * 64 * 4));
    EXPECT_EQ(manager->getMemoryUsage(ResolutionType::RelativeToOutput), MemoryAmount(0));
    EXPECT_EQ(tracker.getGroupForUser("FramebufferManager"), GpuMemoryTrackerBase::AllocationGroup::FRAMEBUFFER);
}

TEST_F(RenderTargetManagerTest, DestroyingWithReferencedSlotsWarns)
{
    LogCapture log;
    // Keeps one reference alive across the manager's destruction, which is the ref=1 in the
    // expected log line.
    RenderTarget leaked = manager->get(request("Leaked"));
    manager.reset();
    EXPECT_TRUE(log.contains("Destroying FramebufferManager with active textures:"));
    EXPECT_TRUE(log.contains("  Index:0 Still in use (ref=1): Type: 2D 32x32x1 RGBA_8"));
    EXPECT_TRUE(log.contains("'Leaked'") || log.contains("''"));
    // The manager is gone: forget the slot without touching it.
    leaked.texture = std::monostate{};
}

} // namespace rhi_test::render_target_manager

namespace rhi_test::render_target_manager {

// The enumerators serve as indices into the array below, so their number has to match its size of
// 2.
enum class GBufferTarget { Albedo, Normal };

TEST_F(RenderTargetManagerTest, ArraysReleaseTheirTargetsBeforeTheManager)
{
    auto array = std::make_unique<ManagerBackedRenderTargetArray<GBufferTarget, 2>>(executor, manager);
    (*array)[GBufferTarget::Albedo] = manager->get(request("Albedo"));
    // The count comes from the template argument, not from the targets that were assigned. A slot
    // without a target returns a null texture.
    EXPECT_EQ(array->count, 2u);
    EXPECT_NE(array->getTexture(GBufferTarget::Albedo), nullptr);
    EXPECT_EQ(array->getTexture(GBufferTarget::Normal), nullptr);
    std::weak_ptr<RenderTargetManager> watch = manager;
    // Drops the fixture's reference. The array still holds one, so the manager lives on until the
    // array is destroyed.
    manager.reset();
    LogCapture log;
    // Destroys the array and with it the last owner of the manager. Its targets have to go first;
    // in the other order the manager would find a referenced slot and log the warning.
    array.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(log.contains("Destroying FramebufferManager with active textures:"));
}

} // namespace rhi_test::render_target_manager
