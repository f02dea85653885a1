// The GPU culling manager: culling ids and their resources across rebuilds, GPU frustum culling
// checked against a plain CPU frustum test of the same boxes, two-phase occlusion culling
// against a depth buffer, what a frustum-only cull leaves untouched, two culls of one id in a
// frame, and the dispatches a cull records.

#include "CullingTestSupport.h"

#include "rhi/IRenderExecutorListener.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <random>

namespace vistrel::renderer::rl::testing {
namespace cullingmanagertest {

using rhi::DrawType;
using rhi::FaceOrientation;
using ResultType = CullingParameters::CullingResultType;

// What the executor ran: shader file, macros, user flags and compute work groups.
class CallLog : public rhi::IRenderExecutorListener {
public:
    struct Call {
        std::string shader;
        std::string macros;
        uint32_t userFlags = 0;
        glm::uvec3 groups{0};
    };
    void beforeDrawCall(const rhi::DrawCall& call, rhi::GraphicsApiMode) override
    {
        Call entry;
        entry.shader = call.shaderPrograms.empty() ? "" : std::string(call.shaderPrograms[0].file);
        entry.macros = call.uberParams.getDescriptiveLine();
        entry.userFlags = call.userFlags;
        if (const auto* dispatch = std::get_if<rhi::ComputeDispatchWorkgroupsInfo>(&call.draw)) {
            entry.groups = dispatch->groups;
        }
        calls.push_back(entry);
    }
    void afterDrawCall(const rhi::DrawCall&, rhi::GraphicsApiMode) override {}
    void onStartFrame(unsigned int) override {}
    void onEndFrame() override {}

    std::vector<Call> of(const std::string& shader) const
    {
        std::vector<Call> matching;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(matching),
                     [&](const Call& call) { return call.shader == shader; });
        return matching;
    }

    std::vector<Call> calls;
};

glm::mat4 placed(glm::vec3 position, float scale, float angle = 0.0f, glm::vec3 axis = glm::vec3(0, 1, 0))
{
    return glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), position), angle, axis), glm::vec3(scale));
}

CullingParameters frustumOnly()
{
    return {CullingParameters::FrustumType::PERSPECTIVE, ResultType::NewlyVisible, -1};
}

CullingParameters twoPhase()
{
    return {CullingParameters::FrustumType::PERSPECTIVE, ResultType::Previous, -1};
}

class CullingManagerTest : public CullingTest {
protected:
    void SetUp() override
    {
        CullingTest::SetUp();
        calls = std::make_shared<CallLog>();
        executor().addListener(calls);
    }
    void TearDown() override
    {
        executor().removeListener(calls);
        culling.reset();
        CullingTest::TearDown();
    }
    CullingManager& build()
    {
        uploadInstances();
        culling = std::make_unique<CullingManager>(context->registry, m_allocator);
        culling->updateIndexCollectors(models, executor());
        return *culling;
    }
    template <typename Id>
    void cull(Id id, const world::Camera& camera, const CullingParameters& parameters,
              const rhi::RenderTarget& against = rhi::RenderTarget())
    {
        culling->cullModels(camera, instances, executor(), against, id, parameters, std::nullopt);
    }
    std::multiset<uint32_t> culled(CullingId id, ResultType result, DrawType type = DrawType::OPAQUE_DRAW_STD)
    {
        const auto& data = culling->getCullingData(id);
        const size_t slot = size_t(int(type));
        return culledEntities(result == ResultType::NewlyVisible ? data.newResults[slot] : data.previousResults[slot],
                              *culling->getDrawCommandManager(type));
    }

    std::shared_ptr<CallLog> calls;
    std::unique_ptr<CullingManager> culling;
};

TEST(CullingManagerSizes, VisibilityTextureHoldsOneTexelPerInstanceUpTo4096Squared)
{
    EXPECT_EQ(CullingManager::VisibilityTextureSize(0), glm::uvec2(1, 1));
    EXPECT_EQ(CullingManager::VisibilityTextureSize(33), glm::uvec2(33, 1));
    EXPECT_EQ(CullingManager::VisibilityTextureSize(5000), glm::uvec2(4096, 2));
    EXPECT_EQ(CullingManager::VisibilityTextureSize(4096u * 4096u + 1), glm::uvec2(4096, 4096));
}

TEST_F(CullingManagerTest, IdsKeepTheirDrawTypesAndGetNewResourcesOnEveryRebuild)
{
    CullingManager manager(context->registry, m_allocator);
    const CullingId first = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    const CullingId second = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD, DrawType::TRANSPARENT_DRAW});
    const CullingId third = manager.registerForCulling({DrawType::WATER_DRAW});
    EXPECT_EQ((std::vector<uint64_t>{first.index, second.index, third.index}), (std::vector<uint64_t>{0, 1, 2}));
    EXPECT_FALSE(manager.getCullingData(first).newResults[0].drawCommands) << "no models yet";
    manager.unregisterFromCulling(second);
    EXPECT_FALSE(manager.isValidCullingId(second)) << "a returned id is no longer valid, though below the size";
    EXPECT_TRUE(manager.isValidCullingId(third));
    const CullingId again = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD, DrawType::TRANSPARENT_DRAW});
    EXPECT_EQ(again.index, 1u);
    EXPECT_TRUE(manager.isValidCullingId(again)) << "given out again";
    EXPECT_FALSE(manager.isValidCullingId(CullingId(3)));
    EXPECT_EQ(manager.getNumCommands(DrawType(12), std::nullopt), 0u);

    std::vector<glm::mat4> placements(5000, glm::mat4(1.0f));
    addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)}, placements);
    uploadInstances();
    const auto oldTexture = manager.getCullingData(first).visibility;
    manager.updateIndexCollectors(models, executor());
    const auto& data = manager.getCullingData(first);
    EXPECT_NE(data.visibility, oldTexture);
    ASSERT_TRUE(data.visibility);
    EXPECT_EQ(glm::uvec2(data.visibility->getWidth(), data.visibility->getHeight()), glm::uvec2(4096, 2));
    EXPECT_EQ(data.drawTypes, (std::vector<DrawType>{DrawType::OPAQUE_DRAW_STD}));
    EXPECT_TRUE(data.previousResults[0].drawCommands);
    EXPECT_TRUE(data.newResults[0].instanceData);
    EXPECT_FALSE(manager.getCullingData(third).newResults[size_t(DrawType::WATER_DRAW)].drawCommands)
        << "no water instances";
    EXPECT_EQ(manager.getNumCommands(DrawType::OPAQUE_DRAW_STD, FaceOrientation::FRONT), 1u);
    EXPECT_EQ(manager.getLastNonEmptyDrawType(third), -1);
    EXPECT_THROW(manager.getLastNonEmptyDrawType(CullingId(7)), std::out_of_range);
}

TEST_F(CullingManagerTest, WithoutInstancesNothingIsCulledOrDrawn)
{
    addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)}, {});
    CullingManager& manager = build();
    const CullingId id = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    const world::Camera camera = frontCamera({16, 16});
    calls->calls.clear();
    cull(id, camera, frustumOnly());
    cull(id, camera, twoPhase());
    EXPECT_TRUE(calls->calls.empty()) << "nothing is dispatched";
    makeViewTargets({16, 16});
    executor().resetStatistics();
    drawCulled(manager, camera, id, ResultType::NewlyVisible);
    drawAll(manager, camera);
    EXPECT_EQ(executor().statistics().drawCalls, 0u);
    EXPECT_EQ(manager.getNumCommands(DrawType::OPAQUE_DRAW_STD, std::nullopt), 0u);
}

// Random quads around and behind the camera; none so close to a frustum plane that float
// rounding could decide it.
class GpuFrustumCullingTest : public CullingManagerTest, public ::testing::WithParamInterface<bool> {
protected:
    world::Camera camera() const
    {
        if (!GetParam()) {
            return frontCamera({64, 64});
        }
        world::Camera ortho(glm::vec4(-3.0f, 3.0f, -3.0f, 3.0f), glm::vec2(0.1f, 30.0f));
        ortho.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        return ortho;
    }
    void makeScene(const world::Camera& view, size_t count)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-8.0f, 8.0f);
        std::uniform_real_distribution<float> depthRange(-20.0f, 4.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<glm::mat4> placements;
        while (placements.size() < count) {
            const glm::mat4 transform = placed(
                glm::vec3(spread(random), spread(random), depthRange(random)), 0.2f + unit(random),
                unit(random) * 6.28f, glm::normalize(glm::vec3(unit(random), unit(random), 0.1f + unit(random))));
            if (!nearAPlane(view, transform)) {
                placements.push_back(transform);
            }
        }
        addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)}, placements);
    }
    static bool nearAPlane(const world::Camera& view, const glm::mat4& transform)
    {
        for (const TPlane<float>& plane : view.getFrustumPlanes()) {
            float farthest = -1e30f;
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 local((i & 1) ? 0.501f : -0.501f, (i & 2) ? 0.501f : -0.501f,
                                      (i & 4) ? 0.001f : -0.001f);
                farthest = std::max(farthest, plane.dotCoords(glm::vec3(transform * glm::vec4(local, 1.0f))));
            }
            if (std::abs(farthest) < 0.05f) {
                return true;
            }
        }
        return false;
    }
};

TEST_P(GpuFrustumCullingTest, SameInstancesSurviveAsOnTheCpuAndOnlyTheyAreDrawn)
{
    const world::Camera view = camera();
    makeScene(view, 300);
    CullingManager& manager = build();
    const CullingId id = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    CullingParameters parameters = frustumOnly();
    if (GetParam()) {
        parameters.frustumType = CullingParameters::FrustumType::ORTHO;
    }
    cull(id, view, parameters);
    const std::multiset<uint32_t> expected = cpuVisible(view, manager);
    ASSERT_GT(expected.size(), 20u);
    ASSERT_LT(expected.size(), 280u);
    EXPECT_EQ(culled(id, ResultType::NewlyVisible), expected);

    makeViewTargets({64, 64});
    drawAll(manager, view);
    const std::set<uint32_t> unculled = entitiesOnScreen();
    clearViewTargets();
    drawCulled(manager, view, id, ResultType::NewlyVisible);
    EXPECT_EQ(entitiesOnScreen(), unculled) << "culling removes nothing that shows";
}

TEST_P(GpuFrustumCullingTest, ACullKeepsItsFrustumWhenAnotherIdIsCulledBeforeTheGpuRunsIt)
{
    const world::Camera view = camera();
    makeScene(view, 300);
    CullingManager& manager = build();
    const CullingId first = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    const CullingId second = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    CullingParameters parameters = frustumOnly();
    if (GetParam()) {
        parameters.frustumType = CullingParameters::FrustumType::ORTHO;
    }
    // The second view looks the other way: it sees none of what the first sees.
    world::Camera away = view;
    away.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    cull(first, view, parameters);
    cull(second, away, parameters);
    EXPECT_EQ(culled(first, ResultType::NewlyVisible), cpuVisible(view, manager));
    EXPECT_EQ(culled(second, ResultType::NewlyVisible), cpuVisible(away, manager));
}

INSTANTIATE_TEST_SUITE_P(Projections, GpuFrustumCullingTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Orthographic" : "Perspective";
                         });

TEST_F(CullingManagerTest, ShadowIdsCullTheirShadowTypesAndUnknownShadowIdsDrawNothing)
{
    const world::Camera view = frontCamera({32, 32});
    addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)}, {placed({0, 0, -1}, 1), placed({40, 0, -1}, 1)});
    CullingManager& manager = build();
    const ShadowCullingId id = manager.registerForCulling({rhi::ShadowDrawType::OPAQUE});
    cull(id, view, frustumOnly());
    const auto& data = manager.getCullingData(id);
    EXPECT_EQ(culledEntities(data.newResults[0], *manager.getShadowDrawCommandManager(rhi::ShadowDrawType::OPAQUE)),
              (std::multiset<uint32_t>{0}));
    executor().resetStatistics();
    rhi::DrawCall call;
    manager.drawVisibleModels(rhi::ShadowDrawType::OPAQUE, ResultType::NewlyVisible, FaceOrientation::FRONT,
                              ShadowCullingId(9), rhi::VertexAttributeBits::Position, *vertexData, call);
    EXPECT_EQ(executor().statistics().drawCalls, 0u);
}

// A wall at z = 0 hides three quads behind it; two quads beside it stay visible.
class OcclusionCullingTest : public CullingManagerTest {
protected:
    void SetUp() override
    {
        CullingManagerTest::SetUp();
        addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)},
                 {placed({0, 0, 0}, 2.0f), placed({-0.4f, 0, -1}, 0.5f), placed({0.4f, 0, -1}, 0.5f),
                  placed({0, 0.4f, -2}, 0.5f), placed({1.6f, 1.6f, -1}, 0.5f), placed({-1.6f, -1.6f, -1}, 0.5f)});
        build();
        id = culling->registerForCulling({DrawType::OPAQUE_DRAW_STD, DrawType::TRANSPARENT_DRAW, DrawType::WATER_DRAW});
        makeViewTargets({64, 64});
    }
    // One frame of the two-phase fill: draw what was visible, cull against that depth, draw
    // what became visible.
    void frame()
    {
        clearViewTargets();
        drawCulled(*culling, view, id, ResultType::Previous);
        cull(id, view, twoPhase(), depth);
        drawCulled(*culling, view, id, ResultType::NewlyVisible);
    }

    const world::Camera view = frontCamera({64, 64});
    CullingId id;
    const std::multiset<uint32_t> everything{0, 1, 2, 3, 4, 5};
    const std::multiset<uint32_t> unhidden{0, 4, 5};
};

TEST_F(OcclusionCullingTest, TwoPhasesDrawLastVisibleThenExactlyTheNewlyVisible)
{
    frame();
    EXPECT_EQ(culled(id, ResultType::Previous), everything) << "an empty depth hides nothing";
    EXPECT_EQ(culled(id, ResultType::NewlyVisible), everything);
    EXPECT_EQ(entitiesOnScreen(), (std::set<uint32_t>(unhidden.begin(), unhidden.end())));

    frame();
    EXPECT_EQ(culled(id, ResultType::Previous), unhidden) << "the wall's depth hides the quads behind it";
    EXPECT_TRUE(culled(id, ResultType::NewlyVisible).empty());
    EXPECT_EQ(entitiesOnScreen(), (std::set<uint32_t>(unhidden.begin(), unhidden.end())));

    // Against an empty depth the hidden quads come back, as newly visible only.
    clearViewTargets();
    cull(id, view, twoPhase(), depth);
    EXPECT_EQ(culled(id, ResultType::NewlyVisible), (std::multiset<uint32_t>{1, 2, 3}));
    EXPECT_EQ(culled(id, ResultType::Previous), everything);
    EXPECT_TRUE(culling->isVisibleAfterCulling(id, culling->getInstances(0).at(2), ResultType::NewlyVisible,
                                               FaceOrientation::FRONT));
    EXPECT_FALSE(culling->isVisibleAfterCulling(id, culling->getInstances(0).at(4), ResultType::NewlyVisible,
                                                FaceOrientation::FRONT));
}

TEST_F(OcclusionCullingTest, SecondCullInAFrameSeesTheFirstAsItsPrevious)
{
    cull(id, view, twoPhase(), depth);
    EXPECT_EQ(culled(id, ResultType::NewlyVisible), everything);
    cull(id, view, twoPhase(), depth);
    EXPECT_TRUE(culled(id, ResultType::NewlyVisible).empty());
    EXPECT_EQ(culled(id, ResultType::Previous), everything);
    std::vector<uint32_t> texels = readVisibility(culling->getCullingData(id).visibility);
    texels.resize(6);
    EXPECT_EQ(std::count(texels.begin(), texels.end(), 0u), 0) << "all six visible at the last cull";
    EXPECT_EQ(readVisibility(culling->getCurrentVisibilityTexture())[0], 0u) << "cleared for the next cull";
}

TEST_F(OcclusionCullingTest, FrustumOnlyCullLeavesPreviousResultsAndVisibilityUntouched)
{
    frame();
    frame();
    const auto& data = culling->getCullingData(id);
    const auto visibility = data.visibility;
    const std::vector<uint32_t> texelsBefore = readVisibility(visibility);
    finishGpuWork();
    const auto commandsBefore = readCommands(*data.previousResults[0].drawCommands);
    cull(id, view, frustumOnly());
    EXPECT_EQ(culled(id, ResultType::NewlyVisible), everything) << "the frustum alone keeps the hidden quads";
    EXPECT_EQ(data.visibility, visibility);
    EXPECT_EQ(readVisibility(visibility), texelsBefore);
    EXPECT_EQ(readCommands(*data.previousResults[0].drawCommands), commandsBefore);
    EXPECT_EQ(culled(id, ResultType::Previous), unhidden);
}

TEST_F(OcclusionCullingTest, OnlyTheLastNonEmptyDrawTypeCarriesTheLastDispatchFlags)
{
    EXPECT_EQ(culling->getLastNonEmptyDrawType(id), int(DrawType::OPAQUE_DRAW_STD));
    calls->calls.clear();
    cull(id, view, twoPhase(), depth);
    const auto resolves = calls->of("Vistrel/Culling/CullingResolve.glsl");
    ASSERT_EQ(resolves.size(), 1u) << "transparent and water have no commands and resolve nothing";
    EXPECT_EQ(resolves[0].userFlags & 0x110u, 0x110u);
    const auto lists = calls->of("Vistrel/Culling/FrustumCulling.glsl");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].userFlags, 0x111u);
    EXPECT_NE(lists[0].macros.find("PREPARE_BB_RASTER"), std::string::npos);
    EXPECT_EQ(calls->of("Vistrel/Culling/BoundingBoxCullTest.glsl").size(), 1u);
}

TEST_F(CullingManagerTest, ThirtyThreeInstancesDispatchTwoWorkGroups)
{
    std::vector<glm::mat4> placements;
    for (int i = 0; i < 33; ++i) {
        placements.push_back(placed({float(i % 6) - 2.5f, float(i / 6) - 2.5f, -3.0f}, 0.5f));
    }
    addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)}, placements);
    CullingManager& manager = build();
    const CullingId id = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    const world::Camera view = frontCamera({32, 32});
    makeViewTargets({32, 32});
    for (const CullingParameters& parameters : {frustumOnly(), twoPhase()}) {
        calls->calls.clear();
        cull(id, view, parameters, depth);
        const auto dispatches = calls->of("Vistrel/Culling/FrustumCulling.glsl");
        ASSERT_EQ(dispatches.size(), 1u);
        EXPECT_EQ(dispatches[0].groups, glm::uvec3(2, 1, 1));
        EXPECT_EQ(culled(id, ResultType::NewlyVisible).size() + culled(id, ResultType::Previous).size() > 0, true);
    }
}

TEST_F(CullingManagerTest, DiagnosticQueriesRefuseUnknownIdsAndInstances)
{
    addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)}, {placed({0, 0, -1}, 1)});
    CullingManager& manager = build();
    const CullingId id = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    const auto instance = manager.getInstances(0).at(0);
    EXPECT_FALSE(manager.isVisibleAfterCulling(CullingId(5), instance, ResultType::Previous, FaceOrientation::FRONT));
    auto stranger = std::make_shared<IndexCollectorInstance>();
    stranger->globalInstanceIndex = 99;
    EXPECT_FALSE(manager.isVisibleAfterCulling(id, stranger, ResultType::Previous, FaceOrientation::FRONT));
    EXPECT_TRUE(log.contains("Instance index out of bounds!"));
    EXPECT_FALSE(manager.isVisibleAfterCulling(id, instance, ResultType::Previous, FaceOrientation::BACK));
    EXPECT_TRUE(log.contains("Index collector has no backface!"));
    EXPECT_THROW(cull(CullingId(3), frontCamera({8, 8}), frustumOnly()), std::out_of_range);
    log.clear();
}

} // namespace cullingmanagertest
} // namespace vistrel::renderer::rl::testing

namespace vistrel::renderer::rl::testing {
namespace cullingmanagertest {

TEST_F(CullingManagerTest, ViewVolumesAndForcedDetailLevelsChooseTheSurvivors)
{
    // Entity 0 near, 1 far beyond the 10-unit sphere, 2 near but behind the camera.
    addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)},
             {placed({0, 0, -3}, 1), placed({0, 0, -30}, 1), placed({0, 0, 6}, 1)});
    IndexCollector detailed = quadCollector(DrawType::OPAQUE_DRAW_STD);
    detailed.levelOfDetail = LevelOfDetail(1, 2);
    addModel({detailed}, {placed({0.5f, 0, -3}, 1)});
    CullingManager& manager = build();
    const CullingId id = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    world::Camera view(1.5707964f, CameraParams::HORIZONTAL, {32, 32}, {0.05f, 10.0f});
    view.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));

    struct Case {
        const char* name;
        CullingParameters::FrustumType type;
        int32_t forceLod;
        std::multiset<uint32_t> survivors;
    };
    using Type = CullingParameters::FrustumType;
    const Case cases[] = {
        {"frustum", Type::PERSPECTIVE, -1, {0, 3}},          {"sphere", Type::SPHERE_VOLUME, -1, {0, 2, 3}},
        {"hemisphere", Type::HEMISPHERE_VOLUME, -1, {0, 3}}, {"forced level 0", Type::PERSPECTIVE, 0, {0}},
        {"forced level 2", Type::PERSPECTIVE, 2, {0, 3}},
    };
    for (const Case& c : cases) {
        cull(id, view, {c.type, ResultType::NewlyVisible, c.forceLod});
        EXPECT_EQ(culled(id, ResultType::NewlyVisible), c.survivors) << c.name;
    }
}

TEST_F(CullingManagerTest, DebugViewDrawsTheBoxesInView)
{
    addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)}, {placed({-0.5f, 0, 0}, 0.5f), placed({40, 0, 0}, 0.5f)});
    CullingManager& manager = build();
    makeViewTargets({32, 32});
    const rhi::RenderTarget colour = makeTarget({32, 32});
    executor().clearRenderTargets(colour);
    const world::Camera view = frontCamera({32, 32});
    manager.debugDrawModelBoundingBoxes(colour, depth, view, instances, executor(), rhi::PolygonMode::FILL);
    finishGpuWork();
    const std::vector<uint32_t> pixels = readPixels(colour);
    const auto coloured = std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; });
    EXPECT_GT(coloured, 4) << "the box in view shows";
    EXPECT_EQ(pixels[16 * 32 + 31], 0u) << "nothing right of the screen centre but the empty half";
    EXPECT_EQ(readBuffer(*manager.getDrawBoundingBoxesBuffer())[4], 1u) << "one box listed";
}

TEST_F(CullingManagerTest, UnloadingReleasesEveryIdAndDrawsNothing)
{
    addModel({quadCollector(DrawType::OPAQUE_DRAW_STD)}, {placed({0, 0, -1}, 1)});
    CullingManager& manager = build();
    const CullingId id = manager.registerForCulling({DrawType::OPAQUE_DRAW_STD});
    manager.unloadFromGpu();
    EXPECT_FALSE(manager.isValidCullingId(id));
    EXPECT_EQ(manager.getNumCommands(DrawType::OPAQUE_DRAW_STD, std::nullopt), 0u);
    makeViewTargets({16, 16});
    executor().resetStatistics();
    const world::Camera view = frontCamera({16, 16});
    cull(id, view, frustumOnly());
    drawCulled(manager, view, id, ResultType::NewlyVisible);
    EXPECT_EQ(executor().statistics().drawCalls, 0u);
    EXPECT_EQ(manager.registerForCulling({DrawType::OPAQUE_DRAW_STD}).index, 0u);
}

} // namespace cullingmanagertest
} // namespace vistrel::renderer::rl::testing
