// The light buffer chain on this machine's device: the light buffer is taken from the pool once
// and starts black, and caching exchanges it with the previous frame's buffer.

#include "FrameTestSupport.h"

#include "rl/lighting/LightBufferChain.h"

#include "rhi/ClearInfo.h"
#include "rhi/RenderTargetManager.h"

namespace vistrel::renderer::rl::testing {
namespace {

using lighting::LightBufferChain;

class LightBufferChainTest : public FrameTest {};

TEST_F(LightBufferChainTest, TheLightBufferIsKeptAndStartsBlack)
{
    LightBufferChain chain;
    EXPECT_FALSE(chain.getLightBuffer().isValid());
    EXPECT_FALSE(chain.getLastLightBuffer().isValid());
    chain.initLightBufferRenderTarget(m_renderTargets);
    const rhi::RenderTarget first = chain.getLightBuffer();
    ASSERT_TRUE(first.isTexture());
    EXPECT_EQ(first.getTextureFormat(), rhi::TextureFormat::RGBA_16F);
    for (const glm::vec4& texel : readColours(first)) {
        ASSERT_EQ(texel, glm::vec4(0.0f));
    }

    // A second call in the same frame keeps the target and its content.
    rhi::ClearInfo grey{};
    grey.aspectMask = rhi::ClearInfo::COLOR;
    grey.color = glm::vec4(0.5f);
    rhi::RenderTarget written = first;
    executor().clearRenderTargets(grey, &written, 1);
    chain.initLightBufferRenderTarget(m_renderTargets);
    EXPECT_EQ(chain.getLightBuffer().getTexture(), first.getTexture());
    EXPECT_EQ(readColours(chain.getLightBuffer()).front(), glm::vec4(0.5f));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(LightBufferChainTest, CachingExchangesTheBuffersAndTwiceRestoresThem)
{
    LightBufferChain chain;
    chain.initLightBufferRenderTarget(m_renderTargets);
    const auto first = chain.getLightBuffer().getTexture();

    chain.cacheLightingBuffer();
    EXPECT_EQ(chain.getLastLightBuffer().getTexture(), first);
    EXPECT_FALSE(chain.getLightBuffer().isValid()) << "nothing was cached before";
    chain.initLightBufferRenderTarget(m_renderTargets);
    const auto second = chain.getLightBuffer().getTexture();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the previous frame's light stays apart";

    chain.cacheLightingBuffer();
    EXPECT_EQ(chain.getLightBuffer().getTexture(), first);
    EXPECT_EQ(chain.getLastLightBuffer().getTexture(), second);
    chain.cacheLightingBuffer();
    EXPECT_EQ(chain.getLightBuffer().getTexture(), second);
    EXPECT_EQ(chain.getLastLightBuffer().getTexture(), first);
}

} // namespace
} // namespace vistrel::renderer::rl::testing
