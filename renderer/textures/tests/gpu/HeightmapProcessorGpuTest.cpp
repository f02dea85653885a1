// Bump textures turned into normal maps with height quad trees on the device (lavapipe,
// validation layer on): the scene's records come from a scene texture management whose
// placement puts each loaded image into level 0 of a texture with room for its chain (or into a
// layer of a test array), as material bump textures arrive.

#include "TextureGpuTest.h"

#include "textures/HeightmapProcessor.h"
#include "textures/scene/SceneTextureManagementArrays.h"
#include "textures/scene/SceneTextureManagementBase.h"
#include "textures/scene/SceneTextureManagementBindless.h"

#include "rhi/Texture2DArray.h"
#include "rhi/TransferOperation.h"

#include <filesystem>
#include <functional>

namespace vistrel::renderer::testing {
namespace {

using namespace TextureUtils;
using namespace TextureUtils::testing;
using namespace std::chrono_literals;
using Entry = HeightmapProcessor::BumpMapEntry;

// Places every load into level 0 of a texture of its own with a full, otherwise empty chain, or
// into the next layer of one shared array when `intoArray` is set (uploaded only on `deliver`).
class BumpSceneTextures : public SceneTextureManagementBase {
public:
    using MakeTexture = std::function<std::shared_ptr<rhi::Texture2D>(glm::uvec2, uint32_t)>;
    using MakeArray = std::function<std::shared_ptr<rhi::Texture2DArray>(glm::uvec2, uint32_t)>;

    BumpSceneTextures(const FilesystemBase& fileSystem, rhi::RenderExecutor& executor,
                      std::shared_ptr<rhi::GPUResourceAllocator> allocator, MakeTexture makeTexture,
                      MakeArray makeArray)
        : SceneTextureManagementBase(fileSystem, executor, std::move(allocator), false)
        , m_makeTexture(std::move(makeTexture))
        , m_makeArray(std::move(makeArray))
    {
    }

    bool intoArray = false;
    uint32_t fullChainLevels = 0;
    std::shared_ptr<rhi::Texture2DArray> array;
    std::vector<std::vector<uint8_t>> layerBytes;

    // Uploads the bytes held back for a layer of the array.
    void deliver(int32_t layer)
    {
        rhi::TransferOperation transfer(layerBytes[size_t(layer)].data(), array,
                                        MemoryAmount(layerBytes[size_t(layer)].size()), rhi::TextureFormat::RGBA_8, 0u,
                                        rhi::TransferLayerRange(uint32_t(layer), uint32_t(layer)));
        m_executor.executeTransferOperation(transfer);
    }

protected:
    void placeLoadedTexture(TextureId, TextureLoadData& data, SceneTexture& record) override
    {
        ASSERT_EQ(data.format, rhi::TextureFormat::RGBA_8);
        std::vector<uint8_t> level0(data.data.begin(), data.data.begin() + int64_t(data.levelSizes[0].getBytes()));
        const uint32_t levels = fullChainLevels != 0
                                    ? fullChainLevels
                                    : rhi::TextureBase::GetMipLevelsForResolution(glm::uvec3(data.resolution, 1));
        if (intoArray) {
            if (!array) {
                array = m_makeArray(data.resolution, levels);
            }
            record.placement = SceneTexturePlacement::ArrayLayer;
            record.arrayIndex = 0;
            record.layer = int32_t(layerBytes.size());
            layerBytes.push_back(std::move(level0));
            return;
        }
        auto texture = m_makeTexture(data.resolution, levels);
        rhi::TransferOperation transfer(level0.data(), texture, MemoryAmount(level0.size()), rhi::TextureFormat::RGBA_8,
                                        0u);
        m_executor.executeTransferOperation(transfer);
        record.texture = texture;
        record.placement = SceneTexturePlacement::OwnTexture;
    }
    void releaseTexture(TextureId, SceneTexture& record) override { record.texture.reset(); }

private:
    MakeTexture m_makeTexture;
    MakeArray m_makeArray;
};

// Heights (alpha) of a size.x x size.y image, row 0 first, colour bytes 0.
std::vector<uint8_t> heights(glm::uvec2 size, const std::function<uint8_t(uint32_t, uint32_t)>& height)
{
    std::vector<uint8_t> rgba(size_t(size.x) * size.y * 4, 0);
    for (uint32_t y = 0; y < size.y; ++y) {
        for (uint32_t x = 0; x < size.x; ++x) {
            rgba[(size_t(y) * size.x + x) * 4 + 3] = height(x, y);
        }
    }
    return rgba;
}

class HeightmapProcessing : public TextureGpuTest {
protected:
    void SetUp() override
    {
        TextureGpuTest::SetUp();
        installShaders();
        scene = std::make_unique<BumpSceneTextures>(
            installation, executor(), m_allocator,
            [this](glm::uvec2 size, uint32_t levels) { return makeTexture(rhi::TextureFormat::RGBA_8, size, levels); },
            [this](glm::uvec2 size, uint32_t levels) {
                return makeArray(rhi::TextureFormat::RGBA_8, size, 4, levels);
            });
        processor = std::make_unique<HeightmapProcessor>(context->registry);
    }
    void TearDown() override
    {
        processor.reset();
        scene.reset();
        TextureGpuTest::TearDown();
    }

    // Loads a bump image as a scene texture and registers it; answers its id.
    HeightmapProcessor::TextureId add(const std::string& name, const std::vector<uint8_t>& rgba, glm::uvec2 size,
                                      BumpMapType type = BumpMapType::HEIGHT_MAP, float amount = 1.0f)
    {
        const auto id = scene->requestTexture({writeImage(name + ".png", rgba, size)}, 0);
        EXPECT_TRUE(scene->finishLoading(20s));
        processor->addBumpTexture(id, type, amount);
        return id;
    }
    std::shared_ptr<rhi::TextureBase> textureOf(HeightmapProcessor::TextureId id)
    {
        return scene->getSceneTextureFromTextureId(id).texture;
    }
    // Runs the update; answers the draw calls it made.
    uint32_t update(rhi::GpuMode mode = rhi::GpuMode::AMD, bool withArrays = false)
    {
        const uint32_t before = executor().statistics().drawCalls;
        processor->updateData(executor(), *scene, withArrays ? &scene->array : nullptr, mode);
        finishGpuWork();
        return executor().statistics().drawCalls - before;
    }
    // Texel (x, y) of a level: red, green, blue, alpha.
    std::array<int, 4> texel(const std::shared_ptr<rhi::TextureBase>& texture, uint32_t level, uint32_t x, uint32_t y,
                             uint32_t layer = 0)
    {
        const auto bytes = read(texture, rhi::TextureFormat::RGBA_8, level, layer);
        const size_t at = (size_t(y) * texture->getResolution(level).x + x) * 4;
        return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
    }

    std::unique_ptr<BumpSceneTextures> scene;
    std::unique_ptr<HeightmapProcessor> processor;
};

TEST_F(HeightmapProcessing, AFlatHeightMapBecomesAnUpFacingNormalMapWithItsHeightsKept)
{
    const auto id = add("flat_h", heights({8, 8}, [](auto, auto) { return uint8_t(128); }), {8, 8});
    EXPECT_GT(update(), 0u);
    EXPECT_FALSE(processor->isPending(id));
    const auto texture = textureOf(id);
    for (const auto& [x, y] : {std::pair{0u, 0u}, {3u, 5u}, {7u, 7u}}) {
        const auto value = texel(texture, 0, x, y);
        EXPECT_NEAR(value[0], 128, 1);
        EXPECT_NEAR(value[1], 128, 1);
        EXPECT_EQ(value[2], 255);
        EXPECT_EQ(value[3], 128) << "alpha keeps the height";
    }
    for (uint32_t level = 1; level < 4; ++level) {
        EXPECT_TRUE(texture->hasValidDataInMipMapLevel(level, 0)) << level;
        EXPECT_EQ(texel(texture, level, 0, 0)[3], 128) << level;
    }
    EXPECT_EQ(validationErrors(), "");
}

// Rising height tilts the normal against the rise: red below the middle for a rise along x,
// green for a rise along the rows; a stronger bump tilts further.
TEST_F(HeightmapProcessing, ARampTiltsTheNormalAgainstTheRise)
{
    const auto alongX = add("rampx_h", heights({8, 8}, [](uint32_t x, auto) { return uint8_t(40 + 20 * x); }), {8, 8});
    const auto alongY = add("rampy_h", heights({8, 8}, [](auto, uint32_t y) { return uint8_t(40 + 20 * y); }), {8, 8});
    const auto strong = add("rampxs_h", heights({8, 8}, [](uint32_t x, auto) { return uint8_t(40 + 20 * x); }), {8, 8},
                            BumpMapType::HEIGHT_MAP, 4.0f);
    update();
    const auto x = texel(textureOf(alongX), 0, 3, 4);
    EXPECT_LT(x[0], 120);
    EXPECT_NEAR(x[1], 128, 1);
    EXPECT_GT(x[2], 128);
    const auto y = texel(textureOf(alongY), 0, 3, 4);
    EXPECT_NEAR(y[0], 128, 1);
    EXPECT_LT(y[1], 120);
    EXPECT_LT(texel(textureOf(strong), 0, 3, 4)[0], x[0]);
    EXPECT_EQ(validationErrors(), "");
}

// A negative bump amount turns the relief over, as the normal maps made on the CPU do: the same
// ramp tilts the normal with the rise, by as much as the positive amount tilts it against it.
TEST_F(HeightmapProcessing, ANegativeAmountTiltsTheNormalWithTheRise)
{
    const auto ramp = [](uint32_t x, auto) { return uint8_t(40 + 20 * x); };
    const auto raised = add("rampup_h", heights({8, 8}, ramp), {8, 8}, BumpMapType::HEIGHT_MAP, 1.0f);
    const auto sunk = add("rampdown_h", heights({8, 8}, ramp), {8, 8}, BumpMapType::HEIGHT_MAP, -1.0f);
    update();
    const auto up = texel(textureOf(raised), 0, 3, 4);
    const auto down = texel(textureOf(sunk), 0, 3, 4);
    EXPECT_LT(up[0], 120);
    EXPECT_GT(down[0], 136) << "tilted with the rise";
    EXPECT_NEAR(down[0] - 128, 128 - up[0], 2) << "by as much";
    EXPECT_EQ(down[2], up[2]);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(HeightmapProcessing, EachQuadTreeTexelKeepsTheHighestHeightBelowIt)
{
    const auto id = add(
        "peak_h", heights({8, 8}, [](uint32_t x, uint32_t y) { return uint8_t(x == 5 && y == 2 ? 250 : 10); }), {8, 8});
    update();
    const auto texture = textureOf(id);
    EXPECT_EQ(texel(texture, 1, 2, 1)[3], 250);
    EXPECT_EQ(texel(texture, 1, 0, 0)[3], 10);
    EXPECT_EQ(texel(texture, 2, 1, 0)[3], 250);
    EXPECT_EQ(texel(texture, 3, 0, 0)[3], 250);
    EXPECT_EQ(validationErrors(), "");
}

// What is drawn for each kind of entry: generation is 8 draws (a draw and a copy per quarter),
// the quad tree one per level below the top.
struct DrawCase {
    const char* name;
    glm::uvec2 size;
    BumpMapType type;
    float amount;
    bool gpuGeneration;
    uint32_t draws;
};

class HeightmapDraws : public HeightmapProcessing, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(HeightmapDraws, DrawOnlyWhatTheEntryNeeds)
{
    const DrawCase& c = GetParam();
    context->registry.r_gpuNormalMapGen.set(c.gpuGeneration, SignalingMode::Silent);
    const auto id =
        add(c.name, heights(c.size, [](uint32_t x, auto) { return uint8_t(30 * x); }), c.size, c.type, c.amount);
    EXPECT_EQ(update(), c.draws);
    EXPECT_FALSE(processor->isPending(id));
    const auto texture = textureOf(id);
    if (c.draws > 0 && c.draws < 8) {
        EXPECT_EQ(texel(texture, 0, 1, 1)[0], 0) << "no normals are drawn";
        for (uint32_t level = 1; level < texture->getMipLevelCount(); ++level) {
            EXPECT_TRUE(texture->hasValidDataInMipMapLevel(level, 0)) << level;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Entries, HeightmapDraws,
                         ::testing::Values(DrawCase{"zero_h", {8, 8}, BumpMapType::HEIGHT_MAP, 0.0f, true, 0},
                                           DrawCase{"zero_d", {8, 8}, BumpMapType::DISPLACEMENT_MAP, 0.0f, true, 0},
                                           DrawCase{"one_h", {1, 1}, BumpMapType::HEIGHT_MAP, 1.0f, true, 0},
                                           DrawCase{"three_h", {3, 3}, BumpMapType::HEIGHT_MAP, 1.0f, true, 1},
                                           DrawCase{"normals_n", {8, 8}, BumpMapType::NORMAL_MAP, 0.0f, true, 3},
                                           DrawCase{"cpu_h", {8, 8}, BumpMapType::HEIGHT_MAP, 1.0f, false, 3},
                                           DrawCase{"rgba_d", {8, 8}, BumpMapType::DISPLACEMENT_MAP, 1.0f, true, 3},
                                           DrawCase{"gpu_h", {8, 4}, BumpMapType::HEIGHT_MAP, 1.0f, true, 8 + 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeightmapProcessing, ATextureWithFurtherLevelsAlreadyValidStaysPending)
{
    const auto id = add("done_h", heights({8, 8}, [](auto, auto) { return uint8_t(90); }), {8, 8});
    textureOf(id)->markMipMapLevelDataValid(1, 0, true);
    EXPECT_EQ(update(), 0u);
    EXPECT_TRUE(processor->isPending(id));
    // A texture without room for its chain is left as it is and not tried again.
    scene->fullChainLevels = 1;
    const auto single = add("single_h", heights({8, 8}, [](auto, auto) { return uint8_t(90); }), {8, 8});
    EXPECT_EQ(update(), 0u);
    EXPECT_FALSE(processor->isPending(single));
    EXPECT_TRUE(log.contains("has no room for its mip chain"));
    EXPECT_EQ(validationErrors(), "");
}

// On the web path the normals go through the pooled temporary target and the lower levels keep
// the blit's averaged heights.
TEST_F(HeightmapProcessing, TheWebPathDrawsThroughATemporaryAndBuildsNoQuadTree)
{
    const auto id = add(
        "web_h", heights({8, 8}, [](uint32_t x, uint32_t y) { return uint8_t(x == 5 && y == 2 ? 250 : 10); }), {8, 8});
    EXPECT_EQ(update(rhi::GpuMode::WEB), 8u);
    const auto texture = textureOf(id);
    const auto peak = texel(texture, 1, 2, 1)[3];
    EXPECT_GT(peak, 10);
    EXPECT_LT(peak, 250);
    EXPECT_EQ(texel(texture, 0, 0, 0)[2], 255) << "normals of a flat corner point up";
    EXPECT_EQ(validationErrors(), "");
}

// Array layers on both paths: on the web path the copy reads the two-dimensional temporary
// target and the lower levels keep the blit's averaged heights.
class HeightmapArrayLayers : public HeightmapProcessing, public ::testing::WithParamInterface<rhi::GpuMode> {};

TEST_P(HeightmapArrayLayers, AnArrayLayerIsProcessedOnceItsDataArrived)
{
    const rhi::GpuMode mode = GetParam();
    scene->intoArray = true;
    const auto first = add("layer0_h", heights({8, 8}, [](auto, auto) { return uint8_t(70); }), {8, 8});
    const auto second = add("layer1_h", heights({8, 8}, [](uint32_t x, auto) { return uint8_t(40 + 20 * x); }), {8, 8});
    EXPECT_EQ(update(mode, false), 0u) << "no array list given";
    scene->deliver(0);
    update(mode, true);
    EXPECT_FALSE(processor->isPending(first));
    EXPECT_TRUE(processor->isPending(second)) << "its layer has no data yet";
    scene->deliver(1);
    processor->updateDataForTextureIds(executor(), *scene, &scene->array, mode, {first, second});
    finishGpuWork();
    EXPECT_FALSE(processor->isPending(second));

    const auto flat = texel(scene->array, 0, 4, 4, 0);
    EXPECT_NEAR(flat[0], 128, 1);
    EXPECT_EQ(flat[3], 70);
    const auto ramp = texel(scene->array, 0, 3, 4, 1);
    EXPECT_LT(ramp[0], 120);
    EXPECT_EQ(ramp[3], 100);
    const int top = texel(scene->array, 3, 0, 0, 1)[3];
    if (mode == rhi::GpuMode::WEB) {
        EXPECT_GT(top, 40);
        EXPECT_LT(top, 180) << "the blit's average";
    } else {
        EXPECT_EQ(top, 180) << "the quad tree of its own layer";
    }
    EXPECT_EQ(texel(scene->array, 0, 0, 0, 2)[3], 0) << "other layers untouched";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, HeightmapArrayLayers, ::testing::Values(rhi::GpuMode::AMD, rhi::GpuMode::WEB),
                         [](const auto& info) { return info.param == rhi::GpuMode::WEB ? "Web" : "Desktop"; });

// The scene's own placements on both paths: a bump image arrives as level 0 of a drawable texture
// (or array layer) with room for its chain, heights in alpha for a height map (here named so)
// and colours kept for a normal map (here found from its pixels); the processor, told neither
// kind by the material, takes the kinds found and finishes both.
class SceneBumpTextures : public HeightmapProcessing, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneBumpTextures, TheScenesOwnBumpPlacementsAreProcessed)
{
    const bool arrays = GetParam();
    std::unique_ptr<SceneTextureManagementBase> textures;
    if (arrays) {
        auto managed = std::make_unique<SceneTextureManagementArrays>(installation, executor(), m_allocator);
        SceneTextureManagementBase::TexelBudgetSettings settings;
        settings.arrayLayerResolution = glm::uvec2(8, 8);
        managed->setTexelBudgetSettings(settings);
        textures = std::move(managed);
    } else {
        textures = std::make_unique<SceneTextureManagementBindless>(installation, executor(), m_allocator);
    }
    std::vector<uint8_t> ramp;
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            const auto v = uint8_t(40 + 20 * x);
            ramp.insert(ramp.end(), {v, v, v, 255});
        }
    }
    SceneTextureRequest wallRequest{writeImage("wall_h.png", ramp, {8, 8}, PixelFormat::PF_GREYSCALE)};
    wallRequest.slot = SceneTextureSlot::Normal;
    SceneTextureRequest tilesRequest{
        writeImage("tiles.png", solidRgba({8, 8}, {128, 128, 255, 255}), {8, 8}, PixelFormat::PF_RGB)};
    tilesRequest.slot = SceneTextureSlot::Normal;
    const auto wall = textures->requestTexture(wallRequest, 0);
    const auto tiles = textures->requestTexture(tilesRequest, 1);
    ASSERT_TRUE(textures->finishLoading(20s));
    const SceneTexture& wallRecord = textures->getSceneTextureFromTextureId(wall);
    const SceneTexture& tilesRecord = textures->getSceneTextureFromTextureId(tiles);
    EXPECT_EQ(wallRecord.bumpMapType, BumpMapType::HEIGHT_MAP);
    EXPECT_EQ(tilesRecord.bumpMapType, BumpMapType::NORMAL_MAP);

    processor->addBumpTexture(wall, BumpMapType::UNDEFINED, 1.0f);
    processor->addBumpTexture(tiles, BumpMapType::UNDEFINED, 1.0f);
    std::vector<std::shared_ptr<rhi::Texture2DArray>> list;
    if (arrays) {
        list = dynamic_cast<SceneTextureManagementArrays&>(*textures).getSceneTextureArrays();
        ASSERT_FALSE(list.empty());
    }
    processor->updateData(executor(), *textures, arrays ? list.data() : nullptr, rhi::GpuMode::AMD);
    finishGpuWork();
    EXPECT_EQ(processor->getPendingCount(), 0u);

    const auto imageOf = [&](const SceneTexture& record) -> std::pair<std::shared_ptr<rhi::TextureBase>, uint32_t> {
        if (arrays) {
            return {list[record.arrayIndex], uint32_t(record.layer)};
        }
        return {record.texture, 0u};
    };
    const auto [wallImage, wallLayer] = imageOf(wallRecord);
    const auto [tilesImage, tilesLayer] = imageOf(tilesRecord);
    ASSERT_TRUE(wallImage && tilesImage);
    const auto slope = texel(wallImage, 0, 3, 4, wallLayer);
    EXPECT_LT(slope[0], 120) << "normals drawn from the heights";
    EXPECT_EQ(slope[3], 100) << "heights in alpha";
    EXPECT_EQ(texel(wallImage, 3, 0, 0, wallLayer)[3], 180) << "the quad tree's top";
    const auto flat = texel(tilesImage, 0, 4, 4, tilesLayer);
    EXPECT_EQ(flat[0], 128) << "a normal map keeps its colours";
    EXPECT_EQ(flat[2], 255);
    EXPECT_TRUE(tilesImage->hasValidDataInMipMapLevel(3, tilesLayer)) << "its chain built";
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Placements, SceneBumpTextures, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Arrays" : "Bindless"; });

// An odd-sized image's last column and row lie outside the quarters; they take the normals of
// their neighbours instead of keeping no normal at all.
TEST_F(HeightmapProcessing, TheLastColumnAndRowOfAnOddSizedImageGetNormals)
{
    const auto id = add("odd_h", heights({5, 5}, [](uint32_t x, auto) { return uint8_t(40 + 30 * x); }), {5, 5});
    update();
    const auto texture = textureOf(id);
    EXPECT_EQ(texel(texture, 0, 4, 2)[0], texel(texture, 0, 3, 2)[0]);
    EXPECT_EQ(texel(texture, 0, 2, 4), (std::array<int, 4>{texel(texture, 0, 2, 3)[0], texel(texture, 0, 2, 3)[1],
                                                           texel(texture, 0, 2, 3)[2], 100}));
    EXPECT_GT(texel(texture, 0, 4, 4)[2], 128);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(HeightmapProcessing, RegistrationKeepsTheFirstEntryAndIgnoresUnknownIds)
{
    processor->addBumpTexture(7, BumpMapType::HEIGHT_MAP, 1.0f);
    processor->addBumpTexture(7, BumpMapType::HEIGHT_MAP, 0.0f);
    processor->removeBumpTexture(SceneTextureManagementBase::INVALID_TEXTURE_ID);
    processor->removeBumpTexture(9);
    EXPECT_EQ(processor->getPendingCount(), 1u);
    // Id 7 names no scene texture yet: it stays pending (a zero amount would have removed it).
    EXPECT_EQ(update(), 0u);
    EXPECT_TRUE(processor->isPending(7));
    processor->clearTextures();
    EXPECT_EQ(processor->getPendingCount(), 0u);
}

} // namespace
} // namespace vistrel::renderer::testing
