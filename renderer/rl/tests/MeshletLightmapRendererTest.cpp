// The lightmap renderer on this machine's device: a white ground 2 m a side lies under a spot light
// 1 m above its centre, a slab floating half way between them. The ground's lightmap (one layer of
// 32 x 32 texels, shared-exponent words) is lit where the light falls and dark in the slab's
// shadow, unless the shadows are left out; a meshlet that no light reaches is written but stays
// black and answers 0; each lit meshlet answers the largest irradiance of its texels. A render
// waits for stale shadow maps frame after frame, but for shadow maps that never settle only a
// bounded number of frames. The validation layer stays silent.

#include "rl/gi/maplets/MeshletLightmapRenderer.h"
#include "LampFlux.h"

#include "MapletTestSupport.h"
#include "SceneWorldTest.h"

#include "rl/bvh/BvhMeshletInstance.h"

#include "rhi/TaggedJobScheduler.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TransferOperation.h"
#include "rhi/TypedBuffers.h"
#include "world/lights/LightDataManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::gi::maplets {
namespace meshletlightmaptest {

using mapletsupport::InlineJobs;
using mapletsupport::Slot;
constexpr uint32_t Edge = 32;
constexpr float Half = 1.0f;

// A shared-exponent word as irradiance; 0 (a cleared texel) is black.
glm::vec3 decode(uint32_t word)
{
    const float scale = std::exp2(float(word >> 27) - 24.0f);
    return glm::vec3(float(word & 0x1FFu), float((word >> 9) & 0x1FFu), float((word >> 18) & 0x1FFu)) * scale;
}

class MeshletLightmapRendererTest : public rl::testing::SceneWorldTest {
protected:
    void SetUp() override
    {
        if (!setUpSceneWorld(false)) {
            return;
        }
        world::MaterialParams white;
        white.albedoColor = Color(1.0f, 1.0f, 1.0f);
        theWorld->addMaterial(world::Material::GenerateMaterialId("LightmapWhite"), white, {});
        addModel(91, rl::testing::quadRaw("LightmapWhite"));
        // The slab over [-0.2, 0.2]^2 at 0.5 m: its shadow covers [-0.4, 0.4]^2 of the ground.
        world::ModelDataRaw slab =
            world::ModelLoaderProcedural::CreateBox(glm::vec3(-0.2f, -0.2f, 0.5f), glm::vec3(0.4f, 0.0f, 0.0f),
                                                    glm::vec3(0.0f, 0.4f, 0.0f), glm::vec3(0.0f, 0.0f, 0.025f), 1);
        slab.mesh.materialIndexGroups.clear();
        slab.mesh.materialIndexGroups.push_back(
            {0, uint32_t(slab.mesh.indices.size()), false, "LightmapWhite", LevelOfDetail(0, 2)});
        addModel(92, slab);
        ASSERT_TRUE(switchWorld());
        world::LightDataManager* spots = scene->getLightManager().getLightDataManager(world::LightType::Spot);
        ASSERT_NE(spots, nullptr);
        spot = addShadowedSpot(*spots, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 0.0f, -1.0f), 4.0f, 2, 256);

        array = makeArray(rhi::TextureFormat::R_32UI, 2);
        ASSERT_TRUE(array);
        frameMarker = makeBuffer<rhi::SSBO>(nullptr, 4);
        frameMarkerCopy = makeBuffer<rhi::SSBO>(nullptr, 4);
        jobs = std::make_unique<InlineJobs>(executor());
        jobs->nextFrame = [this] { passFrame(); };
        tagged = std::make_unique<rhi::TaggedJobScheduler>(*jobs, 0x57);
        renderer = std::make_unique<MeshletLightmapRenderer>(context->registry, *scene, scene->getLightManager(),
                                                             executor(), m_allocator);
        renderer->setOption("mapletFormat", std::any(MapletFormat::R32Uint));
    }
    void TearDown() override
    {
        renderer.reset();
        tagged.reset();
        jobs.reset();
        frameMarker.reset();
        frameMarkerCopy.reset();
        array.reset();
        SceneWorldTest::TearDown();
    }

    // A frame passes: the GPU finishes what was queued before (a small copy submitted behind it
    // is waited for), so that a read-back polled again has finished.
    void passFrame()
    {
        rhi::TransferOperation marker(frameMarker, frameMarkerCopy);
        marker.setWaitable(true);
        executor().executeTransferOperation(marker);
        EXPECT_EQ(marker.wait(std::chrono::seconds(20)), rhi::TransferState::FINISHED);
    }
    // The ground as one meshlet at `offset`, its maplet coordinates running over its whole square.
    static bvh::BvhMeshletInstance groundMeshlet(MapletIndex maplet, const glm::vec3& offset)
    {
        auto meshlet = std::make_shared<bvh::BvhMeshlet>();
        for (const glm::vec2 corner :
             {glm::vec2(-Half, -Half), glm::vec2(Half, -Half), glm::vec2(Half, Half), glm::vec2(-Half, Half)}) {
            bvh::Vertex vertex;
            vertex.position = glm::vec3(corner, 0.0f);
            vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
            vertex.mapletUv = (corner + Half) / (2.0f * Half);
            meshlet->vertices.push_back(vertex);
            meshlet->aabb.addPoint(vertex.position);
        }
        meshlet->indices = {0, 1, 2, 0, 2, 3};
        meshlet->materialRanges.push_back({0, 6, {}});
        bvh::BvhMeshletInstance instance(meshlet, glm::translate(glm::mat4(1.0f), offset), glm::mat3(1.0f));
        instance[Slot] = MapletUserData(maplet);
        return instance;
    }

    // A cleared lightmap array of Edge x Edge texels a layer.
    std::shared_ptr<rhi::Texture2DArray> makeArray(rhi::TextureFormat format, uint32_t layers)
    {
        const rhi::TextureUsageFlags usage =
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::STORAGE
            | rhi::TextureUsageFlagBits::TRANSFER_DEST | rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
        return allocator().allocate2DArray("MeshletLightmapTest", "lightmaps", format, glm::uvec2(Edge), layers,
                                           rhi::SamplerSpecification::NearestClampToEdge, rhi::InitialClearState::CLEAR,
                                           usage, static_cast<rhi::MipMapLevels>(1),
                                           rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                           rhi::Multisample::SAMPLES_1, false);
    }
    // The texels of a layer of `from` (the fixture's array unless given), row by row, as words of
    // T (4 for rgba16f texels).
    template <typename T = uint32_t>
    std::vector<T> layerTexels(uint32_t layer, const std::shared_ptr<rhi::Texture2DArray>& from = {},
                               uint32_t wordsPerTexel = 1)
    {
        const std::shared_ptr<rhi::Texture2DArray>& source = from ? from : array;
        std::vector<T> words(Edge * Edge * wordsPerTexel, T(0xFFFF));
        rhi::TransferOperation transfer(std::static_pointer_cast<rhi::TextureBase>(source), words.data(),
                                        MemoryAmount(words.size() * sizeof(T)), source->getGpuFormat(), 0u,
                                        rhi::TransferLayerRange(layer, layer));
        transfer.setWaitable(true);
        executor().executeTransferOperation(transfer);
        EXPECT_EQ(transfer.wait(std::chrono::seconds(20)), rhi::TransferState::FINISHED);
        return words;
    }
    // The texel over a ground point.
    static uint32_t texelOf(const glm::vec2& ground)
    {
        const glm::uvec2 texel((ground + Half) / (2.0f * Half) * float(Edge));
        return texel.y * Edge + texel.x;
    }
    static float peak(const glm::vec3& c) { return std::max(c.r, std::max(c.g, c.b)); }

    // Two more shadow-mapped spots beside the fixture's, the maps of all three stale and one
    // allowed a frame.
    void addTwoSpotsWithStaleMaps(shadow::LocalShadowMapGenerator& generator)
    {
        world::LightDataManager& spots = *scene->getLightManager().getLightDataManager(world::LightType::Spot);
        for (const float x : {-0.5f, 0.5f}) {
            auto other = std::make_shared<world::SpotLight>();
            other->setXForm(
                XForm(glm::mat3(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)),
                      glm::vec3(x, 0.0f, 1.0f)));
            other->setRadius(4.0f);
            other->setIntensity(testing::lampFlux(20.0f, world::LightType::Spot));
            spots.addLight(other);
        }
        spots.updateLightGpuData();
        spots.allocateShadowmapCount(4, 256, true);
        spots.updateSortedLights(glm::vec3(0.0f, 0.0f, 1.0f));
        spots.invalidateShadowMaps();
        spots.updateShadowMapAssignment(0, false, generator, nullptr);
        ASSERT_EQ(scene->getLightManager().getNumberOfPendingShadowmapUpdates(), 3u);
        context->registry.r_maxShadowMapsPerFrame.set(1, SignalingMode::Silent);
    }

    std::vector<MapletRenderResult> render(std::vector<bvh::BvhMeshletInstance>& placed)
    {
        std::vector<bvh::BvhMeshletInstance*> instances;
        for (auto& instance : placed) {
            instances.push_back(&instance);
        }
        return renderer->renderMaplets(array, instances, std::chrono::microseconds(1000), *tagged);
    }

    std::shared_ptr<world::SpotLight> spot;
    std::shared_ptr<rhi::Texture2DArray> array;
    std::shared_ptr<rhi::SSBO> frameMarker;
    std::shared_ptr<rhi::SSBO> frameMarkerCopy;
    std::unique_ptr<InlineJobs> jobs;
    std::unique_ptr<rhi::TaggedJobScheduler> tagged;
    std::unique_ptr<MeshletLightmapRenderer> renderer;
};

TEST_F(MeshletLightmapRendererTest, TheLitGroundIsBrightWhereTheLightFallsAndDarkInTheSlabsShadow)
{
    std::vector<bvh::BvhMeshletInstance> placed{groundMeshlet(MapletIndex(0, 0, 0), glm::vec3(0.0f)),
                                                groundMeshlet(MapletIndex(1, 0, 0), glm::vec3(50.0f, 0.0f, 0.0f))};
    const std::vector<MapletRenderResult> results = render(placed);
    ASSERT_EQ(results.size(), 2u);

    // The lists: the spot light reaches the ground at the origin only.
    ASSERT_EQ(renderer->lightLists().size(), 2u);
    EXPECT_EQ(renderer->lightLists()[0].spotCount, 1u);
    EXPECT_EQ(renderer->lightLists()[0].pointCount + renderer->lightLists()[0].hemisphericalCount, 0u);
    EXPECT_EQ(renderer->lightIndices(), std::vector<uint32_t>{uint32_t(spot->getLightIndex())});
    const auto& far = renderer->lightLists()[1];
    EXPECT_EQ(far.pointCount + far.spotCount + far.hemisphericalCount, 0u);
    EXPECT_EQ(jobs->runs["Prepare buffers"], 1);
    EXPECT_EQ(jobs->runs["checkShadowmapsReady"], 1) << "the maps are drawn";
    EXPECT_EQ(jobs->runs["Lightmaps_Render"], 1);

    const std::vector<uint32_t> lit = layerTexels(0);
    const float open = peak(decode(lit[texelOf(glm::vec2(0.75f, 0.0f))]));
    const float shadowed = peak(decode(lit[texelOf(glm::vec2(0.03f, 0.03f))]));
    EXPECT_GT(open, 0.1f) << "the light reaches the open ground";
    EXPECT_LT(shadowed, 0.1f * open) << "the slab shadows the ground under it";
    float brightest = 0.0f;
    size_t unwritten = 0;
    for (uint32_t word : lit) {
        brightest = std::max(brightest, peak(decode(word)));
        unwritten += word == 0 ? 1 : 0;
    }
    EXPECT_EQ(unwritten, 0u) << "every texel of the square is covered";
    EXPECT_NEAR(std::any_cast<float>(results[0]), brightest, 1e-3f * brightest) << "the maplet's maximum";

    const std::vector<uint32_t> dark = layerTexels(1);
    EXPECT_EQ(std::count(dark.begin(), dark.end(), 0u), 0) << "an unlit maplet is still drawn";
    EXPECT_TRUE(std::all_of(dark.begin(), dark.end(), [](uint32_t word) { return decode(word) == glm::vec3(0.0f); }));
    EXPECT_EQ(std::any_cast<float>(results[1]), 0.0f);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MeshletLightmapRendererTest, WithoutShadowsTheGroundUnderTheSlabIsTheBrightest)
{
    renderer->setOption("debugNoShadows", std::any(true));
    EXPECT_TRUE(std::any_cast<bool>(renderer->getOption("debugNoShadows")));
    EXPECT_EQ(std::any_cast<MapletFormat>(renderer->getOption("mapletFormat")), MapletFormat::R32Uint)
        << "other options are the base's";
    EXPECT_THROW(renderer->setOption("debugNoShadows", std::any(1)), std::bad_any_cast);
    std::vector<bvh::BvhMeshletInstance> placed{groundMeshlet(MapletIndex(0, 0, 0), glm::vec3(0.0f))};
    const std::vector<MapletRenderResult> results = render(placed);
    const std::vector<uint32_t> words = layerTexels(0);
    const float centre = peak(decode(words[texelOf(glm::vec2(0.03f, 0.03f))]));
    const float open = peak(decode(words[texelOf(glm::vec2(0.75f, 0.0f))]));
    EXPECT_GT(centre, open) << "nearest the light, nothing in between";
    EXPECT_NEAR(std::any_cast<float>(results[0]), centre, 0.05f * centre);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MeshletLightmapRendererTest, RenderingWaitsFrameAfterFrameUntilFewEnoughShadowMapsAreStale)
{
    // Three shadow-mapped spots whose maps are all stale, one map drawn a frame.
    world::LightDataManager& spots = *scene->getLightManager().getLightDataManager(world::LightType::Spot);
    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    addTwoSpotsWithStaleMaps(generator);
    world::LightManager& lights = scene->getLightManager();
    ASSERT_TRUE(lights.allShadowmapSlotsOccupiedOrIntentionallyUnused());

    // Each frame the scheduler runs a job again, the frame draws one stale map.
    InlineJobs frames(executor());
    frames.nextFrame = [&] {
        spots.updateShadowMapAssignment(context->registry.r_maxShadowMapsPerFrame.value, false, generator, nullptr);
        spots.updateShadowMapIndicesAndMatrices();
        generator.renderShadowMapsForEnqueuedLights(spots.getShadowmapTexture(), nullptr, nullptr, true);
        spots.updateLightGpuData();
        passFrame();
    };
    rhi::TaggedJobScheduler framed(frames, 0x58);
    std::vector<bvh::BvhMeshletInstance> placed{groundMeshlet(MapletIndex(0, 0, 0), glm::vec3(0.0f))};
    std::vector<bvh::BvhMeshletInstance*> instances{&placed[0]};
    const std::vector<MapletRenderResult> results =
        renderer->renderMaplets(array, instances, std::chrono::microseconds(1000), framed);
    EXPECT_EQ(frames.runs["checkShadowmapsReady"], 3) << "three stale maps, then two, then one is few enough";
    EXPECT_GE(frames.runs["PostProc"], 1);
    EXPECT_EQ(renderer->lightIndices().size(), 3u);
    EXPECT_GT(std::any_cast<float>(results[0]), 1.0f) << "read back, not the fallback of a failed read-back";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MeshletLightmapRendererTest, ShadowMapsThatNeverSettleHoldARenderOnlyForABoundedNumberOfFrames)
{
    // Three stale shadow maps, one allowed a frame, and frames that never draw one.
    shadow::LocalShadowMapGenerator generator(*scene, context->registry, executor());
    addTwoSpotsWithStaleMaps(generator);

    InlineJobs frames(executor());
    frames.nextFrame = [&] { passFrame(); };
    rhi::TaggedJobScheduler framed(frames, 0x59);
    std::vector<bvh::BvhMeshletInstance> placed{groundMeshlet(MapletIndex(0, 0, 0), glm::vec3(0.0f))};
    std::vector<bvh::BvhMeshletInstance*> instances{&placed[0]};
    const std::vector<MapletRenderResult> results =
        renderer->renderMaplets(array, instances, std::chrono::microseconds(1000), framed);
    EXPECT_EQ(frames.runs["checkShadowmapsReady"], MeshletLightmapRenderer::MaxShadowmapWaitFrames + 1)
        << "it waits, then draws with the maps there are";
    EXPECT_EQ(frames.runs["Lightmaps_Render"], 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MeshletLightmapRendererTest, WithoutItsReadBackARenderKeepsEveryMapletAndNeverAnswersAnEarlierRendersMaxima)
{
    std::vector<bvh::BvhMeshletInstance> placed{groundMeshlet(MapletIndex(0, 0, 0), glm::vec3(0.0f)),
                                                groundMeshlet(MapletIndex(1, 0, 0), glm::vec3(50.0f, 0.0f, 0.0f))};
    const std::vector<MapletRenderResult> first = render(placed);
    ASSERT_EQ(std::any_cast<float>(first[1]), 0.0f) << "the far meshlet is dark";

    // The job runner drops the read-back as stuck: the far meshlet is not taken for dark on the
    // earlier render's word, both count as lit (twice the discard threshold).
    jobs->abortNames.insert("PostProc");
    const std::vector<MapletRenderResult> second = render(placed);
    const float kept = 2.0f * context->registry.r_giLightmapDiscardThreshold.value;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(std::any_cast<float>(second[0]), kept);
    EXPECT_EQ(std::any_cast<float>(second[1]), kept);

    // Nothing to render: no results, and the next render reads back again.
    jobs->abortNames.clear();
    EXPECT_TRUE(renderer->renderMaplets(array, {}, std::chrono::microseconds(1000), *tagged).empty());
    const std::vector<MapletRenderResult> third = render(placed);
    EXPECT_EQ(std::any_cast<float>(third[1]), 0.0f);
    EXPECT_NEAR(std::any_cast<float>(third[0]), std::any_cast<float>(first[0]), 1e-3f);
    finishGpuWork();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MeshletLightmapRendererTest, AHalfFloatLightmapHoldsTheSameLightAndMarksItsTexelsByAlpha)
{
    std::vector<bvh::BvhMeshletInstance> placed{groundMeshlet(MapletIndex(0, 0, 0), glm::vec3(0.0f))};
    render(placed);
    const std::vector<uint32_t> words = layerTexels(0);

    const std::shared_ptr<rhi::Texture2DArray> halves = makeArray(rhi::TextureFormat::RGBA_16F, 1);
    ASSERT_TRUE(halves);
    renderer->setOption("mapletFormat", std::any(MapletFormat::Rgba16F));
    std::vector<bvh::BvhMeshletInstance*> instances{&placed[0]};
    renderer->renderMaplets(halves, instances, std::chrono::microseconds(1000), *tagged);
    const std::vector<uint16_t> texels = layerTexels<uint16_t>(0, halves, 4);
    size_t differing = 0;
    for (uint32_t t = 0; t < Edge * Edge; ++t) {
        const glm::vec4 texel(glm::unpackHalf1x16(texels[4 * t]), glm::unpackHalf1x16(texels[4 * t + 1]),
                              glm::unpackHalf1x16(texels[4 * t + 2]), glm::unpackHalf1x16(texels[4 * t + 3]));
        const glm::vec3 shared = decode(words[t]);
        differing += texel.a != 1.0f || std::abs(texel.r - shared.r) > 0.01f * shared.r + 1e-3f ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace meshletlightmaptest
} // namespace vistrel::renderer::rl::gi::maplets
