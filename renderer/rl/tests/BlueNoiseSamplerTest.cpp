// The blue-noise sampler: tables of the right sizes and ranges with the Sobol sequence's
// stratification, uploaded once while any sampler lives, and bound by variant; on the web path
// as integer textures a shader samples, without tiles of 256 samples.

#include "FrameTestSupport.h"

#include "rl/sampling/BlueNoiseSampler.h"

#include "rhi/LinearTextureMemory.h"
#include "rhi/Texture2D.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace vistrel::renderer::rl::testing {
namespace bluenoisetest {

using Variant = BlueNoiseSampler::SppVariant;

TEST(BlueNoiseTables, TheSobolSequenceIsStratifiedInEveryDimension)
{
    const std::vector<int32_t> sobol = BlueNoiseSampler::SobolTable();
    ASSERT_EQ(sobol.size(), BlueNoiseSampler::SobolEntries);
    for (int dimension = 0; dimension < 256; ++dimension) {
        std::vector<int32_t> values;
        for (int sample = 0; sample < 256; ++sample) {
            values.push_back(sobol[size_t(sample) * 256 + dimension]);
        }
        std::sort(values.begin(), values.end());
        std::vector<int32_t> all(256);
        std::iota(all.begin(), all.end(), 0);
        ASSERT_EQ(values, all) << "dimension " << dimension << " holds each 8-bit value once";
    }
}

TEST(BlueNoiseTables, TilesStayBelowTheirLimits)
{
    const std::pair<Variant, int32_t> variants[] = {
        {Variant::SPP_32, 32}, {Variant::SPP_64, 64}, {Variant::SPP_256, 256}};
    for (const auto& [variant, count] : variants) {
        const std::vector<int32_t> ranking = BlueNoiseSampler::RankingTable(variant);
        const std::vector<int32_t> scrambling = BlueNoiseSampler::ScramblingTable(variant);
        ASSERT_EQ(ranking.size(), BlueNoiseSampler::TileEntries);
        ASSERT_EQ(scrambling.size(), BlueNoiseSampler::TileEntries);
        EXPECT_EQ(*std::max_element(ranking.begin(), ranking.end()), count - 1);
        EXPECT_EQ(*std::min_element(ranking.begin(), ranking.end()), 0);
        EXPECT_EQ(*std::max_element(scrambling.begin(), scrambling.end()), 255);
    }
    EXPECT_THROW(BlueNoiseSampler::RankingTable(Variant(3)), std::out_of_range);
}

class BlueNoiseSamplerTest : public FrameTest {};

TEST_F(BlueNoiseSamplerTest, TheTablesLiveWhileAnySamplerLivesAndAreBoundByVariant)
{
    auto first = std::make_unique<BlueNoiseSampler>(m_allocator, context->registry);
    const std::shared_ptr<rhi::SSBO> sobol = BlueNoiseSampler::sobolBuffer();
    ASSERT_TRUE(sobol);
    EXPECT_EQ(sobol->getSize(), 262144u);
    auto second = std::make_unique<BlueNoiseSampler>(m_allocator, context->registry);
    EXPECT_EQ(BlueNoiseSampler::sobolBuffer(), sobol) << "the second sampler uploads nothing";

    rhi::DrawCall call;
    BlueNoiseSampler::Setup(call, context->registry, Variant::SPP_64);
    for (const char* name : {"SobolBuffer", "ScramblingTileBuffer", "RankingTileBuffer"}) {
        EXPECT_GE(call.findIndexOfResource(name), 0) << name;
    }
    rhi::DrawCall refused;
    EXPECT_THROW(BlueNoiseSampler::Setup(refused, context->registry, Variant(3)), std::out_of_range);
    EXPECT_GE(refused.findIndexOfResource("SobolBuffer"), 0);
    EXPECT_LT(refused.findIndexOfResource("RankingTileBuffer"), 0);

    const std::vector<uint8_t> bytes = readBuffer(*sobol);
    ASSERT_EQ(bytes.size(), 262144u);
    int32_t value = -1;
    std::memcpy(&value, bytes.data() + 4 * 256, 4);
    EXPECT_EQ(value, BlueNoiseSampler::SobolTable()[256]) << "the uploaded table";

    first.reset();
    EXPECT_TRUE(BlueNoiseSampler::sobolBuffer());
    second.reset();
    EXPECT_FALSE(BlueNoiseSampler::sobolBuffer());
    EXPECT_EQ(BlueNoiseSampler::instanceCount(), 0);
}

// The web renderer's sampler for as long as the test runs.
class BlueNoiseSamplerWebTest : public FrameTest {
protected:
    void TearDown() override
    {
        context->registry.sys_gpu.value = m_gpu;
        FrameTest::TearDown();
    }
    void enterWebPath()
    {
        m_gpu = context->registry.sys_gpu.value;
        context->registry.sys_gpu.value = static_cast<int>(rhi::GpuMode::WEB);
    }

private:
    int m_gpu = 0;
};

TEST_F(BlueNoiseSamplerWebTest, TheWebPathSamplesTheTablesFromIntegerTextures)
{
    enterWebPath();
    auto sampler = std::make_unique<BlueNoiseSampler>(m_allocator, context->registry);
    EXPECT_FALSE(BlueNoiseSampler::sobolBuffer()) << "no storage buffers on the web path";
    ASSERT_TRUE(BlueNoiseSampler::sobolTexture());
    EXPECT_EQ(BlueNoiseSampler::sobolTexture()->getTexelCount(), BlueNoiseSampler::SobolEntries);
    for (const Variant variant : {Variant::SPP_32, Variant::SPP_64}) {
        ASSERT_TRUE(BlueNoiseSampler::rankingTexture(variant));
        ASSERT_TRUE(BlueNoiseSampler::scramblingTexture(variant));
        EXPECT_EQ(BlueNoiseSampler::rankingTexture(variant)->getTexelCount(), BlueNoiseSampler::TileEntries);
    }
    EXPECT_FALSE(BlueNoiseSampler::rankingTexture(Variant::SPP_256)) << "the web path keeps no 256 sample tiles";

    // The texels a shader reads are the table's values.
    const std::shared_ptr<rhi::Texture2D>& ranking = BlueNoiseSampler::rankingTexture(Variant::SPP_64)->getTexture();
    ASSERT_EQ(ranking->getGpuFormat(), rhi::TextureFormat::R_32UI);
    const std::vector<glm::uvec4> texels =
        readTexels(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(ranking)), true);
    const std::vector<int32_t> table = BlueNoiseSampler::RankingTable(Variant::SPP_64);
    ASSERT_GE(texels.size(), table.size());
    std::size_t different = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        different += texels[i].x != uint32_t(table[i]) ? 1 : 0;
    }
    EXPECT_EQ(different, 0u);

    struct BindCase {
        Variant variant;
        Variant tiles;
    };
    const BindCase cases[] = {
        {Variant::SPP_32, Variant::SPP_32}, {Variant::SPP_64, Variant::SPP_64}, {Variant::SPP_256, Variant::SPP_64}};
    for (const BindCase& c : cases) {
        rhi::DrawCall call;
        BlueNoiseSampler::Setup(call, context->registry, c.variant);
        EXPECT_LT(call.findIndexOfResource("SobolBuffer"), 0) << "no storage buffers on the web path";
        for (const char* name : {"Sobol_256spp_256d", "ScramblingTile", "RankingTile"}) {
            EXPECT_GE(call.findIndexOfResource(name), 0) << name << " for variant " << int(c.variant);
        }
        const auto* bound = std::get_if<rhi::SamplerBindingDescription>(
            &call.resources[std::size_t(call.findIndexOfResource("RankingTile"))].value);
        ASSERT_NE(bound, nullptr);
        const std::weak_ptr<rhi::TextureBase> tiles =
            std::static_pointer_cast<rhi::TextureBase>(BlueNoiseSampler::rankingTexture(c.tiles)->getTexture());
        EXPECT_TRUE(bound->texture == rhi::WeakTextureReference(tiles)) << "the tiles of variant " << int(c.variant);
    }
    rhi::DrawCall refused;
    EXPECT_THROW(BlueNoiseSampler::Setup(refused, context->registry, Variant(3)), std::out_of_range);
    EXPECT_GE(refused.findIndexOfResource("Sobol_256spp_256d"), 0);
    EXPECT_LT(refused.findIndexOfResource("RankingTile"), 0);

    sampler.reset();
    EXPECT_FALSE(BlueNoiseSampler::sobolTexture()) << "the last sampler frees the textures";
    EXPECT_FALSE(BlueNoiseSampler::rankingTexture(Variant::SPP_32));
    EXPECT_EQ(validationErrors(), "");
}

} // namespace bluenoisetest
} // namespace vistrel::renderer::rl::testing
