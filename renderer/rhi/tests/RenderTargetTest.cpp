#include "RenderTargetFixture.h"

#include "rhi/HashCombine.h"

namespace rhi_test::render_target {

using RenderTargetTest = RenderTargetFixture;

TEST_F(RenderTargetTest, SelfAssignmentNeverReleasesTheSlot)
{
    RenderTarget target = manager->get(request("Color"));
    const uint64_t generation = manager->getCacheEntry(slotOf(target)).generation;
    const RenderTarget& alias = target;
    target = alias;
    EXPECT_EQ(target.getUseCount(), 1u);
    EXPECT_EQ(manager->getCacheEntry(slotOf(target)).generation, generation);
}

TEST_F(RenderTargetTest, CopiesAndMovesCountInTheSlot)
{
    RenderTarget first = manager->get(request("Color"));
    const uint32_t slot = slotOf(first);
    {
        RenderTarget copy(first);
        EXPECT_EQ(first.getUseCount(), 2u);
        RenderTarget moved(std::move(copy));
        EXPECT_EQ(first.getUseCount(), 2u);
        EXPECT_FALSE(copy.isValid());
        EXPECT_TRUE(std::holds_alternative<std::monostate>(copy.texture));
    }
    EXPECT_EQ(manager->getCacheEntry(slot).refCount, 1u);
    const RenderTarget mip(first, 2u);
    EXPECT_EQ(mip.mipLevel, 2u);
    EXPECT_EQ(manager->getCacheEntry(slot).refCount, 2u);
}

TEST_F(RenderTargetTest, ReleasingTheLastReferenceExpiresWeakReferences)
{
    RenderTarget target = manager->get(request("Color"));
    const uint32_t slot = slotOf(target);
    WeakRenderTarget weak(target);
    RenderTarget second = target;
    second = RenderTarget();
    EXPECT_FALSE(weak.hasExpired()) << "releasing one of two references changes nothing";

    const uint64_t counterBefore = manager->getCacheEntry(slot).generation;
    target = RenderTarget();
    EXPECT_TRUE(weak.hasExpired());
    EXPECT_NE(manager->getCacheEntry(slot).generation, counterBefore);
    EXPECT_FALSE(weak.lock().isValid());

    RenderTarget again = manager->get(request("Color"));
    ASSERT_EQ(slotOf(again), slot);
    WeakRenderTarget fresh(again);
    EXPECT_FALSE(fresh.hasExpired());
    EXPECT_EQ(fresh.lock().getTexture(), again.getTexture());
    EXPECT_TRUE(weak.hasExpired());
}

TEST_F(RenderTargetTest, WeakReferenceToAnOwnedTextureExpiresWithTheTexture)
{
    auto texture = allocator->allocate2DTexture("Test", "Owned", TextureFormat::RGBA_8, glm::uvec2(4, 4), {},
                                                InitialClearState::NONE, TextureUsageFlags(0x2C), MipMapLevels{1},
                                                MemoryPropertyFlags(1), Multisample::SAMPLES_1, false);
    const WeakRenderTarget weak{RenderTarget(std::shared_ptr<TextureBase>(texture))};
    EXPECT_FALSE(weak.hasExpired());
    texture.reset();
    EXPECT_TRUE(weak.hasExpired());
}

TEST_F(RenderTargetTest, DefaultFramebuffer)
{
    const RenderTarget& screen = GetDefaultFramebuffer();
    EXPECT_TRUE(screen.isValid());
    EXPECT_FALSE(screen.isTexture());
    EXPECT_EQ(screen.getTexture(), nullptr);
    EXPECT_EQ(screen.hash(), hashCombine(0xD15D15D1ull, hashCombine(0, hashCombine(0, 0))));
    EXPECT_EQ(screen.toString(), "RenderTarget: [Texture: none, mipLevel: 0, layerRange: (0,0)]");
}

TEST_F(RenderTargetTest, HashFollowsTextureAndSubresource)
{
    RenderTarget target = manager->get(request("Color"));
    const RenderTarget otherMip(target, 1u);
    const RenderTarget otherLayers(target, std::nullopt, RenderTargetLayerRange(0, 1));
    const RenderTarget sameAgain(target);
    EXPECT_EQ(target.hash(), sameAgain.hash());
    EXPECT_NE(target.hash(), otherMip.hash());
    EXPECT_NE(target.hash(), otherLayers.hash());
    EXPECT_EQ(RenderTarget().hash(), hashCombine(0, hashCombine(0, hashCombine(0, 0))));
}

TEST_F(RenderTargetTest, QueriesOfPooledTargets)
{
    RenderTarget color = manager->get(request("Color", TextureFormat::RGBA_8, ResolutionType::RelativeToShading));
    EXPECT_TRUE(color.isRelativeToScreen());
    EXPECT_EQ(color.getResolutionType(), ResolutionType::RelativeToShading);
    EXPECT_EQ(color.getTargetTextureResolution(), glm::uvec2(64, 64));
    EXPECT_EQ(color.getRatioToScreenResolution(), glm::vec2(1.0f));
    EXPECT_EQ(color.getUsagesInCurrentFrame(), 1u);
    color.setNeedsStencilClear(true);
    EXPECT_FALSE(color.needsStencilClear()) << "a colour target has no stencil to clear";

    RenderTarget depth = manager->get(request("Depth", TextureFormat::DEPTH_24_STENCIL_8));
    EXPECT_TRUE(depth.needsStencilClear());
    depth.setNeedsStencilClear(false);
    EXPECT_FALSE(depth.needsStencilClear());

    EXPECT_EQ(RenderTarget().getUseCount(), 0u);
    EXPECT_THROW(RenderTarget().increaseReferenceCount(), std::bad_variant_access);
}

TEST_F(RenderTargetTest, TextFormsNameTheSlot)
{
    RenderTarget target = manager->get(request("Color"));
    const std::string text = target.toString();
    EXPECT_EQ(text.rfind("RenderTarget: [Texture: ManagedTexture: [owner: ", 0), 0u);
    EXPECT_NE(text.find(", RT params: RenderTargetParameters[name: 'Color'"), std::string::npos);
    EXPECT_NE(text.find(", texture: Type: 2D 32x32x1 RGBA_8"), std::string::npos);
    EXPECT_NE(text.find(" Owner has 1 texture requests.]"), std::string::npos);
    const std::string tail = ", mipLevel: 0, layerRange: (0,0)]";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(RenderTargetTest, ParameterTextForm)
{
    EXPECT_EQ(toString(RenderTargetParameters()),
              "RenderTargetParameters[name: '', resolution type: 0', ratioToResolutionType: (1, 1), usage: 00101100, "
              "texType: 2D, texFormat: UNDEFINED, resolution: 1x1x0, mipmapLevels: 1, samplerSpec: Sampler Min:LINEAR "
              "Mag:LINEAR Wrap S:CLAMP Wrap T:CLAMP Wrap R:CLAMP Comp. Mode:REFERENCE Comp. Func:LEQUAL]");
    EXPECT_EQ(getDescription<2>(request("A"), request("B")).substr(0, 38), "RTParams [2]: RenderTargetParameters[n");
    EXPECT_NE(getDescription<2>(request("A"), request("B")).find("\nRTParams [3]: "), std::string::npos);
}

TEST_F(RenderTargetTest, RequestResolutionFollowsItsType)
{
    RenderTargetParameters relative = request("Half", TextureFormat::RGBA_8, ResolutionType::RelativeToShading);
    relative.ratioToResolutionType = glm::vec2(0.5f, 0.5f);
    relative.updateRequestResolution(glm::uvec2(1919, 1079), glm::uvec2(100, 100));
    EXPECT_EQ(glm::uvec2(relative.resolution), glm::uvec2(960, 540));
    RenderTargetParameters output = request("Out", TextureFormat::RGBA_8, ResolutionType::RelativeToOutput);
    output.updateRequestResolution(glm::uvec2(1919, 1079), glm::uvec2(100, 50));
    EXPECT_EQ(glm::uvec2(output.resolution), glm::uvec2(100, 50));
    RenderTargetParameters absolute = request("Abs");
    absolute.updateRequestResolution(glm::uvec2(1919, 1079), glm::uvec2(100, 100));
    EXPECT_EQ(glm::uvec2(absolute.resolution), glm::uvec2(32, 32));
}

TEST_F(RenderTargetTest, ViewEligibility)
{
    const RenderTargetParameters wanted = request("View", TextureFormat::R_32F);
    RenderTargetParameters slot = request("Slot", TextureFormat::RGBA_8);
    EXPECT_FALSE(wanted.eligibleForTextureView(slot));
    EXPECT_TRUE(wanted.potentiallyEligibleForTextureView(slot));
    slot.usage |= TextureUsageFlagBits::MUTABLE_FORMAT;
    EXPECT_TRUE(wanted.eligibleForTextureView(slot));
    EXPECT_FALSE(request("View", TextureFormat::BGRA_8).potentiallyEligibleForTextureView(slot));
}

TEST_F(RenderTargetTest, DerivedParameters)
{
    RenderTarget source = manager->get(request("Source", TextureFormat::RGBA_16F, ResolutionType::RelativeToOutput));
    const RenderTargetParameters same = SameAs(source, "Same");
    EXPECT_EQ(same.texFormat, TextureFormat::RGBA_16F);
    EXPECT_EQ(same.resolutionType, ResolutionType::RelativeToOutput);
    EXPECT_EQ(glm::uvec2(same.resolution), glm::uvec2(64, 64));
    EXPECT_EQ(same.mipmapLevels, 1u);
    const RenderTargetParameters half = FractionalSameAs(source, "Half", glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(half.ratioToResolutionType, glm::vec2(0.5f, 0.25f));
    const RenderTargetParameters other = SameSizeAs(source, "Other", TextureFormat::R_8);
    EXPECT_EQ(other.texFormat, TextureFormat::R_8);
    EXPECT_EQ(other.usage, DefaultRenderTargetUsage);
}

TEST_F(RenderTargetTest, WeakTextureReferencesCompareByWhatTheyLockTo)
{
    RenderTarget target = manager->get(request("Color"));
    const WeakTextureReference a = WeakRenderTarget(target);
    const WeakTextureReference b =
        WeakRenderTarget(RenderTarget(target, std::nullopt, std::nullopt, RTAttachHint::DepthReadOnly));
    const WeakTextureReference otherMip = WeakRenderTarget(RenderTarget(target, 1u));
    EXPECT_TRUE(a == b) << "the hint is not compared";
    EXPECT_FALSE(a == otherMip);
    const WeakTextureReference expiredOne = std::weak_ptr<TextureBase>();
    const WeakTextureReference expiredTwo = std::weak_ptr<TextureBase>(std::make_shared<Texture2D>());
    EXPECT_TRUE(expiredOne == expiredTwo);
    EXPECT_FALSE(a == expiredOne);
}

} // namespace rhi_test::render_target
