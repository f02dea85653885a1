// The probe grid: the rays' rotation from a seed, which bounces r_ddgiMode asks for, the probes'
// slots, the work groups of its passes and where the grid stands around a viewer as plain
// calculations; its textures and reset requests on the device; and through the frame renderer on
// this machine's ray-tracing device, with both kinds of tracer (the hardware one and the compute
// shaders over the renderer's own hierarchy): in the shade of a room open on one side where the
// sun shines in, the probes see the sunlit floor towards the opening and the light it bounces onto
// the back wall; the floor lit by the grid alone (its first bounce in place of the traced diffuse
// light) is lit, and more where its probes hold more light; the traced rays' hits hidden from the
// view take the grid's light with r_ddgiMode 2 and 3; a red wall's bounce reaches the floor
// through the grid red (its probes' hits take their materials' albedo) and a white wall's white,
// and so does a white wall of a red texture (the texture's mean colour); the red wall's material
// turned green turns its bounce green within a few updates, the structure not built again, and
// the probes see the light the wall emits once it glows;
// the grid follows a moving viewer (probes that stay keep their history, those that enter start
// afresh); and the debug view draws the probes over the image. The validation layer stays silent.

#include "RayTracingRendererTest.h"

#include "vulkan/tests/VulkanTestSupport.h"

#include "NoJobs.h"

#include "rl/bvh/BvhStrategy.h"
#include "rl/gi/GIBase.h"
#include "rl/gi/hwrt/GIDynamicDiffuse.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vistrel::renderer::rl::testing {
namespace giDynamicDiffuseTest {

using gi::hwrt::GIDynamicDiffuse;

// ---- Calculations -------------------------------------------------------------------------

TEST(ProbeGridRotation, ASeedAlwaysGivesTheSameUnitRotationAndSeedsDiffer)
{
    const glm::vec4 zero = gi::hwrt::detail::computeRandomRotation(0);
    EXPECT_EQ(zero, gi::hwrt::detail::computeRandomRotation(0));
    for (uint64_t seed : {uint64_t(0), uint64_t(1), uint64_t(17), uint64_t(0xFFFFFFFFFFFFFFFFull)}) {
        SCOPED_TRACE(seed);
        const glm::vec4 q = gi::hwrt::detail::computeRandomRotation(seed);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-4f);
        // A rotation keeps lengths and angles: its matrix is orthonormal with determinant 1.
        const glm::mat3 m = glm::mat3_cast(glm::quat(q.w, q.x, q.y, q.z));
        EXPECT_NEAR(glm::determinant(m), 1.0f, 1e-3f);
    }
    EXPECT_NE(zero, gi::hwrt::detail::computeRandomRotation(1));
}

TEST(ProbeGridModes, EachModeAsksForItsBounces)
{
    const struct {
        int32_t mode;
        bool primary;
        bool secondary;
    } cases[] = {{0, false, false}, {1, true, false},  {2, false, true},  {3, true, true},
                 {4, false, false}, {5, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(GIDynamicDiffuse::PrimaryRayShading(c.mode), c.primary);
        EXPECT_EQ(GIDynamicDiffuse::SecondaryRayShading(c.mode), c.secondary);
    }
}

TEST(ProbeGridSlots, ProbesRunAlongXThenZThenYAndThePassesCoverThem)
{
    const std::vector<glm::uvec3> slots = GIDynamicDiffuse::DebugInstances(GIDynamicDiffuse::DEFAULT_NUMBER_OF_PROBES);
    ASSERT_EQ(slots.size(), 4096u);
    EXPECT_EQ(slots[0], glm::uvec3(0, 0, 0));
    EXPECT_EQ(slots[31], glm::uvec3(31, 0, 0));
    EXPECT_EQ(slots[32], glm::uvec3(0, 0, 1));
    EXPECT_EQ(slots[1024], glm::uvec3(0, 1, 0));
    EXPECT_EQ(slots[4095], glm::uvec3(31, 3, 31));
    EXPECT_EQ(GIDynamicDiffuse::ProbeGroups(4096), 128u);
    EXPECT_EQ(GIDynamicDiffuse::ProbeGroups(33), 2u);
    EXPECT_EQ(GIDynamicDiffuse::ShadeDispatchGroups(glm::vec2(100.0f, 50.0f)), glm::uvec3(4, 4, 1));
    EXPECT_EQ(GIDynamicDiffuse::ShadeDispatchGroups(glm::vec2(64.0f, 16.0f)), glm::uvec3(2, 1, 1));
}

TEST(ProbeGridPlacement, TheGridStandsAroundTheViewersNearestGridPoint)
{
    const struct {
        glm::vec3 viewer;
        glm::uvec3 counts;
        glm::vec3 spacing;
        glm::ivec3 base;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, {32, 4, 32}, {1.0f, 1.0f, 1.0f}, {-15, -1, -15}},
        {{0.4f, 0.6f, -0.6f}, {32, 4, 32}, {1.0f, 1.0f, 1.0f}, {-15, 0, -16}},
        {{10.0f, 2.0f, 3.0f}, {5, 5, 5}, {0.5f, 0.5f, 0.5f}, {18, 2, 4}},
        // One probe a side stands at the nearest point itself.
        {{-3.2f, 0.0f, 7.9f}, {1, 1, 1}, {2.0f, 1.0f, 2.0f}, {-2, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.viewer.x << " " << c.viewer.y << " " << c.viewer.z);
        EXPECT_EQ(GIDynamicDiffuse::GridBaseFor(c.viewer, c.counts, c.spacing), c.base);
    }
}

TEST(ProbeGridSphere, TheDebugSpheresTrianglesFaceOutwards)
{
    const std::vector<float> vertices = GIDynamicDiffuse::SphereVertices(20);
    ASSERT_EQ(vertices.size(), size_t(20 * 20 * 6 * 3));
    int outwards = 0;
    int degenerate = 0;
    for (size_t i = 0; i < vertices.size(); i += 9) {
        const glm::vec3 a(vertices[i], vertices[i + 1], vertices[i + 2]);
        const glm::vec3 b(vertices[i + 3], vertices[i + 4], vertices[i + 5]);
        const glm::vec3 c(vertices[i + 6], vertices[i + 7], vertices[i + 8]);
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f) {
            ++degenerate;
        } else if (glm::dot(n, a + b + c) > 0.0f) {
            ++outwards;
        }
        EXPECT_NEAR(glm::length(a), 1.0f, 1e-5f);
    }
    // The triangles at the poles collapse; every other one faces out, so that culling back faces
    // keeps the near side.
    EXPECT_EQ(outwards + degenerate, int(vertices.size() / 9));
    EXPECT_LE(degenerate, 2 * 20);
}

// ---- On the device ------------------------------------------------------------------------

constexpr glm::uvec2 FrameSize{32, 32};

class ProbeGridTest : public RayTracingRendererTest {
protected:
    void SetUp() override
    {
        if (!setUpRayTracingWorld(FrameSize, bindlessTextures())) {
            return;
        }
        context->registry.r_autoExposure.set(false, SignalingMode::Emit);
        context->registry.r_tempAa.value = false;
        world::MaterialParams white;
        white.roughness = 1.0f;
        theWorld->addMaterial(world::Material::GenerateMaterialId("ProbeWhite"), white, {});
        world::MaterialParams red = white;
        red.albedoColor = Color(1.0f, 0.05f, 0.05f);
        theWorld->addMaterial(world::Material::GenerateMaterialId("ProbeRed"), red, {});
        buildScene();
        if (HasFatalFailure()) {
            return;
        }
        switchWorldAndLoadTextures();
        if (HasFatalFailure()) {
            return;
        }
        timeOfDay = std::make_unique<world::TimeOfDay>(context->registry);
        timeOfDay->setSunVec(sunVector());
        sceneBounds = Aabb(glm::vec3(-2.0f, -2.0f, 0.0f), glm::vec3(2.0f, 2.0f, 1.0f));
        if (softwareKind()) {
            context->registry.r_rtx.set(0, SignalingMode::Emit);
        }
        makeRenderer();
    }
    void TearDown() override
    {
        if (renderer) {
            renderer->onShutdown();
        }
        RayTracingRendererTest::TearDown();
    }
    // A 4 x 4 white floor at z = 0, and what the case adds.
    virtual void buildScene()
    {
        ASSERT_EQ(theWorld->createModelFromRawData(FloorModel, quadRaw("ProbeWhite")), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(Floor, glm::mat3(2.0f), glm::vec3(0.0f)), world::WorldResult::OK);
    }
    virtual glm::vec3 sunVector() const { return glm::vec3(0.3f, 0.0f, 1.0f); }
    virtual bool softwareKind() const { return false; }
    // Whether the scene's textures go into the bindless table where allowed (else texture arrays).
    virtual bool bindlessTextures() const { return true; }

    // Frames with global illumination on until its structure is built and the grid has traced
    // `updates` times with `counts` probes `spacing` apart and `rays` rays each; null when it
    // never did.
    GIDynamicDiffuse* gridAfter(int updates, glm::uvec3 counts, glm::vec3 spacing, uint32_t rays = 64)
    {
        renderer->setGlobalIllumination(true);
        // The grid stands from the first frame with global illumination: it takes the case's size
        // then, not only once the structure is built. At its default size (4096 probes of 144
        // rays) each frame it traced while the build went on took seconds on the software device.
        frame();
        if (GIDynamicDiffuse* early = renderer->getDDGI()) {
            early->getProbeGridParameters().probeSpacing = spacing;
            early->updateNumberOfProbes(counts);
            early->updateNumberOfProbeRays(rays);
        }
        if (!framesUntilBuilt(true)) {
            ADD_FAILURE() << "the GI structure was never built";
            return nullptr;
        }
        GIDynamicDiffuse* grid = renderer->getDDGI();
        if (!grid) {
            ADD_FAILURE() << "no probe grid";
            return nullptr;
        }
        EXPECT_TRUE(grid->isRadianceAndDepthResetRequested() || grid->getUpdateCount() > 0);
        grid->getProbeGridParameters().probeSpacing = spacing;
        grid->updateNumberOfProbes(counts);
        grid->updateNumberOfProbeRays(rays);
        const uint64_t before = grid->getUpdateCount();
        for (int i = 0; i < 200 && grid->getUpdateCount() < before + uint64_t(updates); ++i) {
            frame();
        }
        if (grid->getUpdateCount() < before + uint64_t(updates)) {
            ADD_FAILURE() << "the grid traced " << grid->getUpdateCount() - before << " times";
            return nullptr;
        }
        return grid;
    }
    // The radiance atlas: each probe's 8 x 8 tile.
    std::vector<glm::vec4> radianceAtlas(const GIDynamicDiffuse& grid)
    {
        return readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(grid.getRadianceTexture())));
    }
    // The texel of the probe nearest `position` in the direction `direction`.
    static glm::vec4 probeLight(const GIDynamicDiffuse& grid, const std::vector<glm::vec4>& atlas,
                                const glm::vec3& position, const glm::vec3& direction)
    {
        const glm::uvec3 n = grid.getProbeGridParameters().numberOfProbes;
        uint32_t nearest = 0;
        for (uint32_t j = 0; j < grid.getProbeCount(); ++j) {
            if (glm::length(grid.probeGridPosition(j) - position)
                < glm::length(grid.probeGridPosition(nearest) - position)) {
                nearest = j;
            }
        }
        EXPECT_LT(glm::length(grid.probeGridPosition(nearest) - position), 0.01f) << "no probe stands there";
        const glm::uvec3 slot = GIDynamicDiffuse::DebugInstances(n)[nearest];
        const glm::vec3 d = glm::normalize(direction);
        glm::vec2 p = glm::vec2(d.x, d.y) / (std::abs(d.x) + std::abs(d.y) + std::abs(d.z));
        if (d.z < 0.0f) {
            p = (1.0f - glm::abs(glm::vec2(p.y, p.x)))
                * glm::vec2(p.x >= 0.0f ? 1.0f : -1.0f, p.y >= 0.0f ? 1.0f : -1.0f);
        }
        const glm::ivec2 inside = glm::clamp(glm::ivec2((p * 0.5f + 0.5f) * 6.0f), glm::ivec2(0), glm::ivec2(5));
        const glm::ivec2 texel = glm::ivec2(slot.x + n.x * slot.y, slot.z) * 8 + 1 + inside;
        return atlas[size_t(texel.y) * (n.x * n.y * 8) + size_t(texel.x)];
    }
    // Frames until the grid traced `settle` + `count` more times, `sample` called after each of
    // those past the first `settle` updates; how often it was called.
    int framesOverUpdates(const GIDynamicDiffuse& grid, uint64_t settle, uint64_t count,
                          const std::function<void()>& sample)
    {
        int sampled = 0;
        const uint64_t start = grid.getUpdateCount();
        for (int i = 0; i < 100 && grid.getUpdateCount() < start + settle + count; ++i) {
            frame();
            if (grid.getUpdateCount() > start + settle) {
                sample();
                ++sampled;
            }
        }
        return sampled;
    }
    void moveCamera(const glm::vec3& eye, const glm::vec3& direction = glm::vec3(0.0f, 0.0f, -1.0f))
    {
        world::Camera moved = frontCamera(FrameSize);
        moved.setupViewMatrix(eye, direction, glm::vec3(0.0f, 1.0f, 0.0f));
        camera->updateCurrentCameras(moved, moved);
    }
    std::vector<glm::vec4> lightBuffer() { return readColours(renderer->getRenderInstance(0).getLightBuffer()); }
    std::vector<glm::vec4> sceneImage()
    {
        return readColours(renderer->getRenderInstance(0).getSceneBuffer()[SceneBufferTarget::CURRENT]);
    }

    const world::EntityId FloorModel{world::EntityIDType::Api, 71, 0};
    const world::EntityId Floor{world::EntityIDType::Api, 71, 1};
    const world::EntityId PartModel{world::EntityIDType::Api, 72, 0};
    const world::EntityId Part{world::EntityIDType::Api, 72, 1};
};

enum class TracerKind { Hardware, Software };

void PrintTo(TracerKind kind, std::ostream* out)
{
    *out << (kind == TracerKind::Software ? "software" : "hardware");
}

std::string tracerName(const ::testing::TestParamInfo<TracerKind>& info)
{
    return info.param == TracerKind::Software ? "Software" : "Hardware";
}

template <typename Fixture>
class BothTracers : public Fixture, public ::testing::WithParamInterface<TracerKind> {
protected:
    bool softwareKind() const override { return this->GetParam() == TracerKind::Software; }
};

// A software updater that holds no structure yet.
class UnbuiltStrategy : public bvh::BvhStrategy {
public:
    UnbuiltStrategy(rhi::RenderExecutor& executor, const CVarRegistry& registry, std::mutex& mutex, NoJobs& jobs)
        : BvhStrategy("Unbuilt", nullptr, {}, executor, registry, 7, mutex, &jobs, 0x98)
    {
    }
    bool isReadyForUse() const override { return true; }
    bool hasValidAccelerationStructure(int) const override { return false; }
};

TEST_F(ProbeGridTest, TheDefaultGridsTexturesAndWhatNewCountsReset)
{
    GIDynamicDiffuse grid(executor(), m_allocator, context->registry, *mode);
    EXPECT_EQ(grid.getProbeCount(), 4096u);
    const auto size = [](const std::shared_ptr<rhi::Texture2D>& texture) { return texture->getResolution(0); };
    EXPECT_EQ(size(grid.getRadianceTexture()), glm::uvec2(1024, 256));
    EXPECT_EQ(size(grid.getDepthTexture()), glm::uvec2(2048, 512));
    EXPECT_EQ(size(grid.getOffsetClassificationTexture()), glm::uvec2(128, 32));
    EXPECT_EQ(size(grid.getTraceResultsTexture()), glm::uvec2(144, 4096));
    EXPECT_EQ(grid.getProbeGridParameters().probeRayRotation, gi::hwrt::detail::computeRandomRotation(0));
    const auto pending = [&grid] {
        return glm::bvec3(grid.isRadianceAndDepthResetRequested(), grid.isRelocationResetRequested(),
                          grid.isClassificationResetRequested());
    };
    EXPECT_EQ(pending(), glm::bvec3(true)) << "a new grid starts with every reset";

    // Resets requested while the updater holds no structure stay pending; the rotation moves on.
    std::mutex mutex;
    NoJobs jobs;
    UnbuiltStrategy unbuilt(executor(), context->registry, mutex, jobs);
    EXPECT_FALSE(grid.updateProbeData(unbuilt, 5));
    EXPECT_EQ(pending(), glm::bvec3(true));
    EXPECT_EQ(grid.getProbeGridParameters().probeRayRotation, gi::hwrt::detail::computeRandomRotation(5));

    grid.processResetRequests();
    EXPECT_EQ(pending(), glm::bvec3(false));
    // A new ray count keeps the probes' states and atlases.
    grid.updateNumberOfProbeRays(32);
    EXPECT_EQ(pending(), glm::bvec3(false));
    EXPECT_EQ(size(grid.getTraceResultsTexture()), glm::uvec2(32, 4096));
    // New counts clear both atlases and reset the states.
    grid.updateNumberOfProbes(glm::uvec3(4, 2, 3));
    EXPECT_EQ(pending(), glm::bvec3(true));
    EXPECT_EQ(grid.getProbeCount(), 24u);
    EXPECT_EQ(size(grid.getRadianceTexture()), glm::uvec2(64, 24));
    EXPECT_EQ(size(grid.getDepthTexture()), glm::uvec2(128, 48));
    EXPECT_EQ(size(grid.getTraceResultsTexture()), glm::uvec2(32, 24));
    grid.processResetRequests();
    grid.requestProbeStatusReset();
    EXPECT_EQ(pending(), glm::bvec3(false, true, true));
    EXPECT_EQ(validationErrors(), "");
}

// A room over the floor's left half, 1 high, open on its right side where the sun shines in
// low: a roof, a back wall and two side walls.
class ProbeGridRoomTest : public ProbeGridTest {
protected:
    void buildScene() override
    {
        ProbeGridTest::buildScene();
        ASSERT_EQ(theWorld->createModelFromRawData(PartModel, quadRaw("ProbeWhite")), world::WorldResult::OK);
        const struct {
            glm::mat3 shape;
            glm::vec3 at;
        } parts[] = {
            {glm::mat3(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)),
             glm::vec3(-1.0f, 0.0f, 1.0f)},
            {glm::mat3(glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)),
             glm::vec3(-2.0f, 0.0f, 0.5f)},
            {glm::mat3(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0.0f, -1.0f, 0.0f)),
             glm::vec3(-1.0f, 2.0f, 0.5f)},
            {glm::mat3(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0.0f, 1.0f, 0.0f)),
             glm::vec3(-1.0f, -2.0f, 0.5f)},
        };
        uint32_t instance = 1;
        for (const auto& part : parts) {
            ASSERT_EQ(theWorld->addModelInstance(world::EntityId{world::EntityIDType::Api, 72, instance++}, part.shape,
                                                 part.at),
                      world::WorldResult::OK);
        }
    }
    // 39 degrees over the floor, which faces +Z, and 13 over the sky's horizon (the sky's up is
    // +Y): on that horizon itself a clear day's haze would let a ten-thousandth of the sun's light
    // through, and the room would take the sky's light alone.
    glm::vec3 sunVector() const override { return glm::vec3(1.0f, 0.3f, 0.8f); }
};
using ProbeGridRoomTracerTest = BothTracers<ProbeGridRoomTest>;
INSTANTIATE_TEST_SUITE_P(Tracers, ProbeGridRoomTracerTest,
                         ::testing::Values(TracerKind::Hardware, TracerKind::Software), tracerName);

TEST_P(ProbeGridRoomTracerTest, TheProbesInTheRoomSeeTheSunlitFloorThroughTheOpening)
{
    context->registry.r_ddgiMode.set(2, SignalingMode::Emit);
    // Probes half a metre apart around the camera at (0, 0, 2), down to 0.5 above the floor.
    GIDynamicDiffuse* grid = gridAfter(3, glm::uvec3(8, 4, 8), glm::vec3(0.5f));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getGridBase(), glm::ivec3(-3, -1, 1));
    const std::vector<glm::vec4> atlas = radianceAtlas(*grid);
    // The sun lights the room's floor from x = -1.25 on; a probe behind that, in the shade, sees it
    // lit towards the opening and the shaded back wall the other way.
    const glm::vec3 inside(-1.5f, 0.0f, 0.5f);
    const glm::vec3 towardsOpening = probeLight(*grid, atlas, inside, glm::vec3(1.0f, 0.0f, -0.5f));
    const glm::vec3 backWall = probeLight(*grid, atlas, inside, glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_GT(towardsOpening.g, 0.0f);
    EXPECT_GT(towardsOpening.g, 2.0f * backWall.g)
        << "towards the opening " << towardsOpening.g << ", the back wall " << backWall.g;
    // The shaded wall is lit by what bounces off the floor: the probes see it lit too.
    EXPECT_GT(backWall.g, 0.0f);
    for (const glm::vec4& texel : atlas) {
        ASSERT_TRUE(std::isfinite(texel.r) && std::isfinite(texel.g) && std::isfinite(texel.b));
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(ProbeGridRoomTracerTest, InTheWhiteStylesTheProbesSeeTheSurfacesAsWhiteAsTheViewDrawsThem)
{
    context->registry.r_ddgiMode.set(1, SignalingMode::Emit);
    GIDynamicDiffuse* grid = gridAfter(1, glm::uvec3(8, 4, 8), glm::vec3(0.5f));
    ASSERT_NE(grid, nullptr);
    // Each update's light whole, from the first bounce alone, at probes that stay where they stand.
    grid->getProbeGridParameters().hysteresis = 0.0f;
    *grid->getProbeMultipleBounceAccumulationEnabled() = false;
    *grid->getProbeRelocationEnabled() = false;
    *grid->getProbeClassificationEnabled() = false;
    // The light of all the probes, once the grid has traced twice in the style asked with the
    // grid's hit albedo `hitAlbedo`: the sky's through the misses plus `hitAlbedo` times what the
    // hits' surfaces bring back. Every frame restarts the accumulation, so every update traces
    // the same directions.
    const auto probesLight = [&](bool white, float hitAlbedo) {
        context->registry.r_paperModelMode.set(white, SignalingMode::Emit);
        grid->getProbeGridParameters().hitAlbedo = hitAlbedo;
        const uint64_t start = grid->getUpdateCount();
        for (int i = 0; i < 100 && grid->getUpdateCount() < start + 2; ++i) {
            frame(InterruptionRequest::SCENE_CHANGE);
        }
        EXPECT_GE(grid->getUpdateCount(), start + 2) << "the grid stopped tracing";
        glm::dvec3 sum(0.0);
        for (const glm::vec4& texel : radianceAtlas(*grid)) {
            sum += glm::dvec3(texel);
        }
        return sum;
    };
    // The room's surfaces are white (albedo 1); the white styles draw every surface at their own
    // albedo, below 1: their probes see what white surfaces at that albedo bring back.
    constexpr float Grid = 0.8f;
    const glm::dvec3 styled = probesLight(true, Grid);
    const glm::dvec3 asDrawn = probesLight(false, Grid * 0.9f);
    const glm::dvec3 white = probesLight(false, Grid);
    const glm::dvec3 bounce = white - asDrawn;
    // Most probes stand in the open; those in the room see enough of it for the sums to differ.
    ASSERT_GT(bounce.g, 0.001 * asDrawn.g) << "white " << white.g << ", as drawn " << asDrawn.g;
    EXPECT_LT(std::abs(styled.g - asDrawn.g), 0.2 * bounce.g)
        << "styled " << styled.g << ", as drawn " << asDrawn.g << ", white " << white.g;
    EXPECT_LT(std::abs(styled.r - asDrawn.r), 0.2 * bounce.r);
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(ProbeGridRoomTracerTest, TheGridKeepsItsTracePipelineWhileTheSunsShadowMapComesAndGoes)
{
    const vulkan::testing::LogLines log;
    context->registry.r_ddgiMode.set(2, SignalingMode::Emit);
    GIDynamicDiffuse* grid = gridAfter(2, glm::uvec3(4, 2, 4), glm::vec3(0.5f), 16);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(renderer->hasSunShadowMap()) << "in the sun, its shadow map bound";
    const auto tracesAgain = [this, grid] {
        const uint64_t before = grid->getUpdateCount();
        for (int i = 0; i < 100 && grid->getUpdateCount() < before + 2; ++i) {
            frame();
        }
        return grid->getUpdateCount() >= before + 2;
    };
    // At night (the sun below the sky's horizon) the renderer draws no shadow map of the sun.
    timeOfDay->setSunVec(glm::vec3(1.0f, -0.5f, 0.8f));
    ASSERT_TRUE(tracesAgain()) << "at night";
    timeOfDay->setSunVec(sunVector());
    ASSERT_TRUE(tracesAgain()) << "in the sun again";
    std::string units;
    for (const std::string& line : log.lines()) {
        if (line.find("Shader unit DDGITraceProbeRay") != std::string::npos) {
            units += line + "\n";
        }
    }
    EXPECT_EQ(std::count(units.begin(), units.end(), '\n'), 1) << "one pipeline for both:\n" << units;
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(ProbeGridRoomTracerTest, TheGridFollowsTheViewerAndProbesThatStayKeepTheirHistory)
{
    context->registry.r_ddgiMode.set(2, SignalingMode::Emit);
    const glm::vec3 spacing(0.5f);
    const glm::uvec3 counts(6, 2, 6);
    GIDynamicDiffuse* grid = gridAfter(3, counts, spacing, 16);
    ASSERT_NE(grid, nullptr);
    // Every probe blends each frame (none is switched off where it touches the roof).
    *grid->getProbeClassificationEnabled() = false;
    const glm::ivec3 before = grid->getGridBase();
    EXPECT_EQ(before, GIDynamicDiffuse::GridBaseFor(glm::vec3(0.0f, 0.0f, 2.0f), counts, spacing));
    const std::vector<glm::vec4> first = radianceAtlas(*grid);
    // One spacing along x.
    moveCamera(glm::vec3(0.5f, 0.0f, 2.0f));
    const uint64_t updates = grid->getUpdateCount();
    for (int i = 0; i < 50 && grid->getUpdateCount() == updates; ++i) {
        frame();
    }
    ASSERT_GT(grid->getUpdateCount(), updates);
    EXPECT_EQ(grid->getGridBase(), before + glm::ivec3(1, 0, 0));
    const std::vector<glm::vec4> second = radianceAtlas(*grid);
    // The frames a tile holds (its alpha): one more where the probe stayed, one where it entered.
    const uint32_t across = counts.x * counts.y * 8;
    for (uint32_t j = 0; j < grid->getProbeCount(); ++j) {
        const glm::uvec3 slot = GIDynamicDiffuse::DebugInstances(counts)[j];
        const size_t texel = size_t(slot.z * 8 + 4) * across + (slot.x + counts.x * slot.y) * 8 + 4;
        const bool entered = grid->probeGridPosition(j).x == float(before.x + int(counts.x)) * spacing.x;
        SCOPED_TRACE(::testing::Message() << "probe " << j << (entered ? " entered" : " stayed"));
        if (entered) {
            EXPECT_EQ(second[texel].a, 1.0f);
        } else {
            EXPECT_GT(second[texel].a, first[texel].a);
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

// The mean colour of the pixels whose point (x, y) on a plane parallel to the floor lies in the
// box `low` to `high`, the camera `height` from the plane at x = `centre`, y = 0 (it sees `height`
// to each side).
glm::vec3 planeMean(const std::vector<glm::vec4>& light, float centre, float height, glm::vec2 low, glm::vec2 high)
{
    glm::vec3 sum(0.0f);
    int count = 0;
    for (uint32_t row = 0; row < FrameSize.y; ++row) {
        for (uint32_t column = 0; column < FrameSize.x; ++column) {
            const glm::vec2 p = ((glm::vec2(column, row) + 0.5f) / glm::vec2(FrameSize) * 2.0f - 1.0f) * height
                                + glm::vec2(centre, 0.0f);
            if (glm::all(glm::greaterThanEqual(p, low)) && glm::all(glm::lessThanEqual(p, high))) {
                sum += glm::vec3(light[row * FrameSize.x + column]);
                ++count;
            }
        }
    }
    return count ? sum / float(count) : glm::vec3(0.0f);
}

// The same over x in [low, high] and |y| below 0.5.
glm::vec3 floorMean(const std::vector<glm::vec4>& light, float centre, float height, float low, float high)
{
    return planeMean(light, centre, height, glm::vec2(low, -0.5f), glm::vec2(high, 0.5f));
}

TEST_P(ProbeGridRoomTracerTest, TheRoofLitByTheGridAloneIsLitAsItsProbesAre)
{
    // Inside the room, looking up at the underside of its roof, which the sun does not reach.
    const glm::vec3 eye(-0.6f, 0.0f, 0.1f);
    moveCamera(eye, glm::vec3(0.0f, 0.0f, 1.0f));
    context->registry.r_ddgiMode.set(1, SignalingMode::Emit);
    // Layers of probes 0.4 apart: at 0.8 in the room below the roof and at 1.2 above it.
    GIDynamicDiffuse* grid = gridAfter(1, glm::uvec3(8, 4, 8), glm::vec3(0.4f), 256);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isPrimaryRayShadingEnabled());
    // The probes keep half their light from update to update.
    grid->getProbeGridParameters().hysteresis = 0.5f;
    // The roof's light over a band above the camera (whichever way the view turns it), averaged
    // over the frames of `count` updates after a few to settle, and the light of the probe below.
    const float height = 1.0f - eye.z;
    const auto settled = [&](glm::vec3& roof, glm::vec3& probe) {
        roof = glm::vec3(0.0f);
        const int frames =
            framesOverUpdates(*grid, 4, 4, [&] { roof += floorMean(lightBuffer(), eye.x, height, -0.9f, -0.3f); });
        ASSERT_GT(frames, 0);
        roof /= float(frames);
        probe = probeLight(*grid, radianceAtlas(*grid), glm::vec3(-0.4f, 0.0f, 0.8f), glm::vec3(0.0f, 0.0f, -1.0f));
    };
    glm::vec3 litRoof;
    glm::vec3 litProbe;
    settled(litRoof, litProbe);
    // The probes' hits send nothing back: they see only the sky through the opening.
    grid->getProbeGridParameters().hitAlbedo = 0.0f;
    glm::vec3 darkRoof;
    glm::vec3 darkProbe;
    settled(darkRoof, darkProbe);
    ASSERT_GT(litProbe.g, 1.2f * darkProbe.g);
    // The roof loses light with its probes (the sky's light and the traced reflections around it
    // stay).
    EXPECT_GT(litRoof.g, darkRoof.g) << "lit " << litRoof.g << ", dark " << darkRoof.g << "; probes " << litProbe.g
                                     << ", " << darkProbe.g;
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(ProbeGridRoomTracerTest, TheTracedRaysHitsHiddenFromTheViewTakeTheGridsLight)
{
    // Inside the room under its roof looking down at its floor: the rays from the floor meet the
    // roof's underside, which the view does not show and the sun does not reach; the grid's light
    // there is what the floor's sunlit strip by the opening bounces. Modes 2 and 3 give it to
    // those hits.
    // The camera takes one update a frame: the fixture's was this frame's.
    frame();
    moveCamera(glm::vec3(-1.0f, 0.0f, 0.9f));
    context->registry.r_ddgiMode.set(2, SignalingMode::Emit);
    GIDynamicDiffuse* grid = gridAfter(1, glm::uvec3(8, 8, 6), glm::vec3(0.4f), 64);
    ASSERT_NE(grid, nullptr);
    ASSERT_NEAR(renderer->getRenderInstance(0).getCurrentCamera().getPosition().z, 0.9f, 1e-4f);
    // The probes take each update's light whole.
    grid->getProbeGridParameters().hysteresis = 0.0f;
    // The mean of the floor's traced diffuse light from a cleared history, over the frames of two
    // updates after one that takes the grid's new light.
    const auto tracedLight = [&] {
        gi::GIBase* gi = renderer->getRenderInstance(0).getGI();
        EXPECT_NE(gi, nullptr);
        if (!gi) {
            return glm::vec3(0.0f);
        }
        gi->onFlushGIRequest(gi::GiHistoryReset);
        glm::vec3 sum(0.0f);
        int texels = 0;
        framesOverUpdates(*grid, 1, 2, [&] {
            for (const glm::vec4& texel : readColours(gi->getDiffuseRayCache())) {
                if (texel.a > 0.0f) {
                    sum += glm::vec3(texel);
                    ++texels;
                }
            }
        });
        EXPECT_GT(texels, 0);
        return texels ? sum / float(texels) : sum;
    };
    for (const int mode : {2, 3}) {
        SCOPED_TRACE(::testing::Message() << "r_ddgiMode " << mode);
        context->registry.r_ddgiMode.set(mode, SignalingMode::Emit);
        ASSERT_TRUE(grid->isSecondaryRayShadingEnabled());
        grid->getProbeGridParameters().hitAlbedo = 0.8f;
        const glm::vec3 lit = tracedLight();
        // The probes' hits send nothing back: the grid holds the sky through the opening alone.
        grid->getProbeGridParameters().hitAlbedo = 0.0f;
        const glm::vec3 dark = tracedLight();
        EXPECT_GT(lit.g, 1.2f * dark.g) << "with the grid lit " << lit.g << ", dark " << dark.g;
        EXPECT_GT(dark.g, 0.0f) << "the sky's light stays";
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_P(ProbeGridRoomTracerTest, TheDebugViewDrawsTheProbesOverTheImage)
{
    context->registry.r_ddgiDebugView.set(true, SignalingMode::Emit);
    GIDynamicDiffuse* grid = gridAfter(1, glm::uvec3(6, 6, 3), glm::vec3(0.5f), 16);
    ASSERT_NE(grid, nullptr);
    // The lowest layer of probes stands 0.5 below the camera, spheres 0.1 across.
    EXPECT_EQ(grid->getGridBase().z, 3);
    // Their normals' colours, never black.
    *grid->getDebugViewMode() = 2;
    frame();
    const std::vector<glm::vec4> drawn = sceneImage();
    context->registry.r_ddgiDebugView.set(false, SignalingMode::Emit);
    frame();
    frame();
    ASSERT_EQ(renderer->getDDGI(), nullptr) << "no bounce asked for and no debug view: no grid";
    const std::vector<glm::vec4> plain = sceneImage();
    ASSERT_EQ(drawn.size(), plain.size());
    // The spheres' colours lie in [0, 1]; the sunlit roof below them is far brighter.
    int changed = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const float before = std::max(plain[i].r, std::max(plain[i].g, plain[i].b));
        const float after = std::max(drawn[i].r, std::max(drawn[i].g, drawn[i].b));
        changed += after <= 1.0f && after > 0.0f && before > 5.0f ? 1 : 0;
    }
    // 36 probes in the lowest layer, 3 x 3 of them over the view's middle about 3 pixels across
    // (those on its edges in part).
    EXPECT_GE(changed, 4);
    EXPECT_LT(changed, int(drawn.size() / 2));
    EXPECT_EQ(validationErrors(), "");
}

// Two walls 1 high standing on the floor at x = 0.75, facing the sun from -x: a red one over y in
// [0.25, 1.75] and a white one over [-1.75, -0.25]. The sun stands below the floor's plane: it
// lights the walls' faces alone, and the floor before them takes their bounce.
class ProbeGridWallsTest : public ProbeGridTest {
protected:
    void buildScene() override
    {
        ProbeGridTest::buildScene();
        ASSERT_EQ(theWorld->createModelFromRawData(RedWallModel, quadRaw(redWallMaterial())), world::WorldResult::OK);
        ASSERT_EQ(theWorld->createModelFromRawData(PartModel, quadRaw("ProbeWhite")), world::WorldResult::OK);
        const glm::mat3 wall(glm::vec3(0.0f, 0.0f, 0.5f), glm::vec3(0.0f, 0.75f, 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f));
        ASSERT_EQ(theWorld->addModelInstance(RedWall, wall, glm::vec3(0.75f, 1.0f, 0.5f)), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(Part, wall, glm::vec3(0.75f, -1.0f, 0.5f)), world::WorldResult::OK);
    }
    glm::vec3 sunVector() const override { return glm::vec3(-1.0f, 0.0f, -0.3f); }
    virtual std::string redWallMaterial() const { return "ProbeRed"; }

    // The floor lit by the grid alone, probes half a metre apart from 0.5 above it; null when it
    // never traced.
    GIDynamicDiffuse* wallsGrid()
    {
        context->registry.r_ddgiMode.set(1, SignalingMode::Emit);
        return gridAfter(1, glm::uvec3(8, 8, 8), glm::vec3(0.5f), 64);
    }
    // What the probe between the red wall and the floor sees towards the wall.
    glm::vec3 redWallProbe(const GIDynamicDiffuse& grid)
    {
        return probeLight(grid, radianceAtlas(grid), glm::vec3(0.5f, 1.0f, 0.5f), glm::vec3(1.0f, 0.0f, 0.0f));
    }
    // The red wall's bounce reaches the floor before it red through the grid, the white wall's
    // white.
    void expectTheRedWallsBounceRedAndTheWhiteWallsWhite()
    {
        GIDynamicDiffuse* grid = wallsGrid();
        ASSERT_NE(grid, nullptr);
        grid->getProbeGridParameters().hysteresis = 0.5f;
        // The floor in front of each wall, averaged over the frames of a few updates after a few to
        // settle.
        glm::vec3 red(0.0f);
        glm::vec3 white(0.0f);
        ASSERT_GT(framesOverUpdates(*grid, 4, 4,
                                    [&] {
                                        const std::vector<glm::vec4> light = lightBuffer();
                                        red +=
                                            planeMean(light, 0.0f, 2.0f, glm::vec2(0.25f, 0.5f), glm::vec2(0.7f, 1.5f));
                                        white += planeMean(light, 0.0f, 2.0f, glm::vec2(0.25f, -1.5f),
                                                           glm::vec2(0.7f, -0.5f));
                                    }),
                  0);
        // The probes between the red wall and the floor see the wall red.
        const glm::vec3 probe = redWallProbe(*grid);
        EXPECT_GT(probe.r, 2.0f * probe.g) << "the probe sees " << probe.r << " " << probe.g << " " << probe.b;
        const auto redness = [](const glm::vec3& c) { return c.r / std::max(c.g, 1e-6f); };
        EXPECT_GT(white.g, 0.0f) << "the white wall lights the floor";
        EXPECT_GT(redness(red), redness(white) + 0.1f)
            << "red " << red.r << " " << red.g << ", white " << white.r << " " << white.g;
        EXPECT_EQ(validationErrors(), "");
    }
    // The red wall's material (not textured) becomes `params`, in a frame that takes the change.
    void changeRedWallsMaterial(const world::MaterialParams& params)
    {
        theWorld->addMaterial(world::Material::GenerateMaterialId("ProbeRed"), params, {});
        frameTakingTheWorldsChanges();
    }
    // With the red wall's bounce in the grid, `change` turns the wall green: the probe by the wall
    // sees it green within a few of the grid's updates, and the structure is not built again.
    void expectTheRedWallsBounceTurnsGreenAfter(const std::function<void()>& change)
    {
        GIDynamicDiffuse* grid = wallsGrid();
        ASSERT_NE(grid, nullptr);
        // The probes take each update's light whole.
        grid->getProbeGridParameters().hysteresis = 0.0f;
        ASSERT_GT(framesOverUpdates(*grid, 0, 1, [] {}), 0);
        const glm::vec3 red = redWallProbe(*grid);
        ASSERT_GT(red.r, 2.0f * red.g) << "the probe sees " << red.r << " " << red.g;
        const auto& updater = renderer->getGiBVHUpdater();
        ASSERT_TRUE(updater);
        const uint64_t build = updater->getCurrentParameters().buildNumber;

        change();
        ASSERT_FALSE(HasFatalFailure());
        glm::vec3 seen(0.0f);
        const uint64_t start = grid->getUpdateCount();
        for (int i = 0; i < 200 && grid->getUpdateCount() < start + 8 && !(seen.g > 2.0f * seen.r); ++i) {
            frame();
            if (grid->getUpdateCount() > start + 1) {
                seen = redWallProbe(*grid);
            }
        }
        EXPECT_GT(seen.g, 2.0f * seen.r) << "the probe sees " << seen.r << " " << seen.g << " after "
                                         << grid->getUpdateCount() - start << " updates";
        EXPECT_EQ(updater->getCurrentParameters().buildNumber, build) << "the structure was built again";
        EXPECT_EQ(validationErrors(), "");
    }

    const world::EntityId RedWallModel{world::EntityIDType::Api, 73, 0};
    const world::EntityId RedWall{world::EntityIDType::Api, 73, 1};
};
using ProbeGridWallsTracerTest = BothTracers<ProbeGridWallsTest>;
INSTANTIATE_TEST_SUITE_P(Tracers, ProbeGridWallsTracerTest,
                         ::testing::Values(TracerKind::Hardware, TracerKind::Software), tracerName);

TEST_P(ProbeGridWallsTracerTest, TheRedWallsBounceReachesTheFloorThroughTheGridAndTheWhiteWallsDoesNot)
{
    expectTheRedWallsBounceRedAndTheWhiteWallsWhite();
}

TEST_P(ProbeGridWallsTracerTest, TheWallsBounceFollowsItsMaterialTurnedGreenWithoutARebuild)
{
    world::MaterialParams green;
    green.roughness = 1.0f;
    green.albedoColor = Color(0.05f, 1.0f, 0.05f);
    expectTheRedWallsBounceTurnsGreenAfter([&] { changeRedWallsMaterial(green); });
}

TEST_P(ProbeGridWallsTracerTest, TheProbesSeeTheLightTheWallEmits)
{
    world::MaterialParams glowing;
    glowing.roughness = 1.0f;
    glowing.albedoColor = Color(0.05f, 0.05f, 0.05f);
    glowing.emissiveColor = Color(0.05f, 1.0f, 0.05f, 30.6f * 100.0f);
    expectTheRedWallsBounceTurnsGreenAfter([&] { changeRedWallsMaterial(glowing); });
}

// The red wall's material is white, its albedo texture red.
class ProbeGridTexturedWallTest : public ProbeGridWallsTest {
protected:
    void buildScene() override
    {
        setWallTexture("probe-red.png", {255, 0, 0});
        ProbeGridWallsTest::buildScene();
    }
    std::string redWallMaterial() const override { return "ProbeTexturedRed"; }
    // The wall's material, white, takes an albedo texture of one colour, written as `name`.
    void setWallTexture(const std::string& name, const std::array<uint8_t, 3>& colour)
    {
        std::vector<uint8_t> texels(8 * 8 * 4, 255);
        for (size_t texel = 0; texel < 64; ++texel) {
            std::copy(colour.begin(), colour.end(), texels.begin() + std::ptrdiff_t(texel * 4));
        }
        const std::filesystem::path file =
            writeSceneImage(name, texels, glm::uvec2(8, 8), TextureUtils::PixelFormat::PF_RGBA);
        world::MaterialParams white;
        white.roughness = 1.0f;
        theWorld->addMaterial(
            world::Material::GenerateMaterialId(redWallMaterial()), white,
            {world::MaterialTextureParameter(world::TextureSlot::Albedo, file, glm::mat3(1.0f), false, 1.0f, 0)});
    }
};
using ProbeGridTexturedWallTracerTest = BothTracers<ProbeGridTexturedWallTest>;
INSTANTIATE_TEST_SUITE_P(Tracers, ProbeGridTexturedWallTracerTest,
                         ::testing::Values(TracerKind::Hardware, TracerKind::Software), tracerName);

TEST_P(ProbeGridTexturedWallTracerTest, AWhiteWallOfARedTextureBouncesRed)
{
    expectTheRedWallsBounceRedAndTheWhiteWallsWhite();
}

TEST_P(ProbeGridTexturedWallTracerTest, TheWallsBounceFollowsANewTextureOnceItHasLoaded)
{
    expectTheRedWallsBounceTurnsGreenAfter([this] {
        setWallTexture("probe-green.png", {0, 255, 0});
        frameTakingTheWorldsChanges();
        SceneTextureManagementBase* sceneTextures = textures->getSceneTextureManagement();
        ASSERT_NE(sceneTextures, nullptr);
        ASSERT_TRUE(sceneTextures->finishLoading(std::chrono::seconds(20)));
        // A frame that takes the finished load, as the application's frames do.
        ++frameIndex;
        scene->preFrameUpdate(true);
        ASSERT_TRUE(scene->updateAsyncTextureLoading(executor(), *mode, frameIndex));
        renderer->prepareFrame(*camera, true, FrameSize);
        renderer->startPipeline(*camera, nullptr);
    });
}

// The red wall's material is white, its albedo texture red over the wall's half where y < 1 and
// blue over the half where y > 1 (the image's left and right halves, turned onto the wall's length
// by the texture's transform). The hardware tracer's rays read the scene's textures from texture
// arrays only; the software one reads the bindless table.
class ProbeGridSplitTextureWallTest : public ProbeGridWallsTest {
protected:
    void buildScene() override
    {
        world::MaterialParams white;
        white.roughness = 1.0f;
        const glm::mat3 swapped(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
        theWorld->addMaterial(world::Material::GenerateMaterialId(redWallMaterial()), white,
                              {world::MaterialTextureParameter(world::TextureSlot::Albedo, writeTwoColourImage(),
                                                               swapped, false, 1.0f, 0)});
        ProbeGridWallsTest::buildScene();
    }
    std::string redWallMaterial() const override { return "ProbeSplitWall"; }
    bool bindlessTextures() const override { return softwareKind(); }
};
using ProbeGridSplitTextureWallTracerTest = BothTracers<ProbeGridSplitTextureWallTest>;
INSTANTIATE_TEST_SUITE_P(Tracers, ProbeGridSplitTextureWallTracerTest,
                         ::testing::Values(TracerKind::Hardware, TracerKind::Software), tracerName);

TEST_P(ProbeGridSplitTextureWallTracerTest, TheProbesBeforeEachHalfOfTheWallSeeItsTexelsNotTheTexturesMean)
{
    // The texture's mean is purple: a probe that took it would see the same colour before both
    // halves.
    GIDynamicDiffuse* grid = wallsGrid();
    ASSERT_NE(grid, nullptr);
    grid->getProbeGridParameters().hysteresis = 0.0f;
    *grid->getProbeRelocationEnabled() = false;
    ASSERT_GT(framesOverUpdates(*grid, 0, 2, [] {}), 0);
    const std::vector<glm::vec4> atlas = radianceAtlas(*grid);
    const glm::vec3 beforeRed = probeLight(*grid, atlas, glm::vec3(0.5f, 0.5f, 0.5f), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 beforeBlue = probeLight(*grid, atlas, glm::vec3(0.5f, 1.5f, 0.5f), glm::vec3(1.0f, 0.0f, 0.0f));
    const auto show = [](const glm::vec3& c) {
        return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
    };
    const std::string shown = "before red " + show(beforeRed) + ", before blue " + show(beforeBlue);
    EXPECT_GT(beforeRed.r, 2.0f * beforeRed.b) << shown;
    EXPECT_GT(beforeBlue.b, 2.0f * beforeBlue.r) << shown;
    EXPECT_EQ(validationErrors(), "");
}

} // namespace giDynamicDiffuseTest
} // namespace vistrel::renderer::rl::testing
