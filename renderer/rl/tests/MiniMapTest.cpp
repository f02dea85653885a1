// The mini map over a small world of boxes: idle without a user; redrawn when the viewer moves
// 15 % of the covered extent or one unit in height, on a refresh, on a new size; the size factor
// inside and just outside the model's footprint, the zoom of a standing and a fast viewer, the
// north rotation that turns the map; and on the device the picture centred on the viewer (its
// marker's place) showing the model below it, anti-aliased into the final texture, at a new size
// after a resize. The web renderer's map of the same world, loaded into the web scene side,
// shows what the desktop map shows. Validation layer on.

#include "SceneWorldTest.h"

#include "rl/overlay/MiniMap.h"
#include "rl/overlay/MiniMapWeb.h"
#include "rl/scene/SceneRenderingManagerWeb.h"

#include "cvars/CVarRegistry.h"
#include "rhi/Texture2D.h"
#include "world/file/WorldDataContainer.h"
#include "world/models/ModelLoaderRaw.h"
#include "world/time/TimeOfDay.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>

namespace vistrel::renderer::rl::testing {
namespace minimaptest {

using overlay::MiniMap;
using overlay::OverlayClock;

// Drives the desktop map through two members, viewer and speed, which the map reads back through
// lambdas, and through frame(), which runs one update and reports a redraw. The boxes passed to
// addBox() are kept so that boxWorld() can rebuild the same scene for the web renderer. A test
// must increment the map's usage counter before frame() can draw anything.
class MiniMapTest : public SceneWorldTest {
protected:
    void SetUp() override
    {
        // On false the set-up stops here with map still null. TearDown copes with that, since
        // resetting an empty pointer does nothing.
        if (!setUpSceneWorld(true)) {
            return;
        }
        // A red box 2 x 1 x 2 about the origin on a 40 x 1 x 40 white slab that makes the model's
        // footprint wide, and a white tower 5 high in a corner: the model's top.
        world::MaterialParams red;
        red.albedoColor = Color(1.0f, 0.0f, 0.0f);
        // Corner plus size: the box spans -1 to 1 in x and z and 0 to 1 in y, so its top lies
        // below the viewer's starting height of 2.7.
        addBox("MiniMapRed", red, glm::vec3(-1.0f, 0.0f, -1.0f), glm::vec3(2.0f, 1.0f, 2.0f), 1);
        world::MaterialParams white;
        // The slab spans -20 to 20 in x and z with its top at y = 0, level with the red box's
        // base. Its edge at x = 20 is what the size multiplier test steps across.
        addBox("MiniMapWhite", white, glm::vec3(-20.0f, -1.0f, -20.0f), glm::vec3(40.0f, 1.0f, 40.0f), 2);
        // The tower stands between 18 and 19 in x and z, within the slab, so it raises the model
        // without widening the footprint. It reuses the slab's material name, so the same material
        // id is added again with equal parameters.
        addBox("MiniMapWhite", white, glm::vec3(18.0f, 0.0f, 18.0f), glm::vec3(1.0f, 5.0f, 1.0f), 3);
        switchWorld();
        // The lambdas capture the fixture and read its members at each call, so assigning to
        // viewer or speed takes effect without telling the map.
        map = std::make_unique<MiniMap>(executor(), context->errorState, context->registry, *scene,
                                        MiniMap::Viewer{[this] { return viewer; }, [this] { return speed; }},
                                        m_allocator);
        map->initialize();
        map->onRedrawn.create_connection([this](glm::vec3) { ++redraws; }, &slot);
        map->onTexturesResized.create_connection([this] { ++resizes; }, &slot);
    }
    void TearDown() override
    {
        // Released in reverse order of dependence: the web map was built on the web scene, and
        // that on the web textures. The base class tears down last because the maps were built
        // from its scene, context and allocator.
        map.reset();
        webMap.reset();
        webScene.reset();
        webTextures.reset();
        containerTime.reset();
        SceneWorldTest::TearDown();
    }
    void addBox(const std::string& material, const world::MaterialParams& params, glm::vec3 corner, glm::vec3 size,
                unsigned id)
    {
        theWorld->addMaterial(world::Material::GenerateMaterialId(material), params, {});
        // A box is given by a corner and three edge vectors, here along the axes.
        world::ModelDataRaw raw = world::ModelLoaderProcedural::CreateBox(
            corner, glm::vec3(size.x, 0, 0), glm::vec3(0, size.y, 0), glm::vec3(0, 0, size.z), 1);
        // The generated groups give way to a single one that covers the whole index list, so that
        // the full box is drawn with the named material.
        raw.mesh.materialIndexGroups.clear();
        raw.mesh.materialIndexGroups.push_back(
            {0, uint32_t(raw.mesh.indices.size()), false, material, LevelOfDetail(0, 2)});
        // The third part of the id tells model from instance: box 1 becomes model 901 with 0 and
        // its instance 901 with 1. The id passed in must therefore be unique per box.
        const world::EntityId model(world::EntityIDType::Api, 900 + id, 0);
        // Recorded after the groups were replaced, so the copy that boxWorld() loads carries the
        // same material assignment.
        boxes.push_back({material, params, raw, 900 + id});
        ASSERT_EQ(theWorld->createModelFromRawData(model, raw), world::WorldResult::OK);
        ASSERT_EQ(theWorld->addModelInstance(world::EntityId(world::EntityIDType::Api, 900 + id, 1), glm::mat3(1.0f),
                                             glm::vec3(0.0f)),
                  world::WorldResult::OK);
    }
    // One frame's update; answers whether the map was redrawn.
    bool frame()
    {
        // Relies on onRedrawn firing inside update(), as the counter is compared straight
        // afterwards.
        const int before = redraws;
        map->update(clock);
        return redraws > before;
    }
    glm::vec4 texel(const std::vector<glm::vec4>& image, glm::vec2 uv) const
    {
        // The size is the desktop map's even when the image came from the web map, so such a
        // caller has to check first that both images have equally many texels.
        const glm::uvec2 size = map->getTexture()->getResolution(0);
        // With 256 texels, 0.5 gives texel 128, and 1.0 would give 256, one past the end, which
        // the minimum brings back to 255.
        const glm::uvec2 at = glm::min(glm::uvec2(uv * glm::vec2(size)), size - 1u);
        return image[at.y * size.x + at.x];
    }

    // The boxes as a world file's contents (each model shown once where the world shows it).
    world::WorldDataContainer boxWorld()
    {
        // The container is built on this object, so it is held by the fixture and outlives the
        // function that returns the container.
        containerTime = std::make_unique<world::TimeOfDay>(context->registry);
        world::WorldDataContainer container(*containerTime);
        std::vector<std::shared_ptr<world::Material>> materials;
        std::vector<std::shared_ptr<world::ModelData>> models;
        std::vector<std::shared_ptr<world::ModelEntity>> entities;
        for (const Box& box : boxes) {
            const world::EntityId material = world::Material::GenerateMaterialId(box.material);
            // The slab and the tower share a material, so three boxes yield two materials.
            const bool known = std::any_of(materials.begin(), materials.end(),
                                           [&](const auto& m) { return m->getMaterialId() == material; });
            if (!known) {
                materials.push_back(std::make_shared<world::Material>(material));
                materials.back()->setParams(box.params);
            }
            models.push_back(std::make_shared<world::ModelData>(world::EntityId(world::EntityIDType::Api, box.id, 0)));
            world::ModelLoaderRaw::LoadModelFromRawData(models.back(), box.raw);
            // The bounds come from the vertices, so this has to follow the loading of the raw
            // data.
            models.back()->updateBounds();
            EXPECT_TRUE(models.back()->prepareForUsage());
            entities.push_back(
                std::make_shared<world::ModelEntity>(world::EntityId(world::EntityIDType::Api, box.id, 1)));
            // Identity, matching the unit rotation and zero offset with which addBox() placed the
            // instances.
            entities.back()->setXForm(XForm(glm::mat4(1.0f)));
        }
        container.addMaterials(materials);
        container.addModelDatas(models);
        container.addModelEntites(entities);
        return container;
    }
    struct Box {
        std::string material;
        world::MaterialParams params;
        world::ModelDataRaw raw;
        unsigned id;
    };
    std::vector<Box> boxes;
    std::unique_ptr<world::TimeOfDay> containerTime;
    std::unique_ptr<world::TextureDataManager> webTextures;
    std::unique_ptr<SceneRenderingManagerWeb> webScene;
    std::unique_ptr<overlay::MiniMapWeb> webMap;

    // Standing on the red box.
    glm::vec3 viewer{0.0f, 2.7f, 0.0f};
    float speed = 0.0f;
    // Both functions answer constants, so an update does not depend on how fast the test runs.
    OverlayClock clock{[] { return 0.0; }, [] { return std::optional<double>(1.0 / 60.0); }};
    std::unique_ptr<MiniMap> map;
    lsignal::slot slot;
    int redraws = 0;
    int resizes = 0;
};

TEST_F(MiniMapTest, WithoutAUserNothingIsDrawnOrSignalled)
{
    map->setCurrentSize(glm::vec2(100.0f));
    for (int i = 0; i < 3; ++i) {
        // Each step is 30 % of the covered extent, twice what redraws a map that has a user.
        viewer.x += 30.0f;
        EXPECT_FALSE(frame());
    }
    EXPECT_EQ(map->getZoomMtiplier(), 1.0f) << "not even the zoom follows";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MiniMapTest, ItIsRedrawnWhenTheViewerMovesFarEnoughOrRisesOrARefreshIsAsked)
{
    map->incrementUsageCounter();
    map->setCurrentSize(glm::vec2(100.0f));
    EXPECT_TRUE(frame()) << "a new size";
    EXPECT_FALSE(frame());
    // The distance counts from the place of the last redraw, not from the last frame: 14 units are
    // not enough, and one more makes 15 although that step alone is tiny.
    viewer.x += 14.0f;
    EXPECT_FALSE(frame()) << "14 of 100";
    viewer.x += 1.0f;
    EXPECT_TRUE(frame()) << "15 of 100";
    viewer.y += 1.0f;
    EXPECT_TRUE(frame()) << "one unit up";
    map->requestRefresh();
    EXPECT_TRUE(frame());
    context->registry.g_trueNorthRotationOffset.set(glm::half_pi<float>(), SignalingMode::Emit);
    EXPECT_TRUE(frame()) << "the north offset";
    map->decrementUsageCounter();
    // Far beyond the 15 units needed, so the missing user is the one reason for no redraw.
    viewer.x += 50.0f;
    EXPECT_FALSE(frame()) << "the last user is gone";
    context->registry.g_trueNorthRotationOffset.set(0.0f, SignalingMode::Silent);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MiniMapTest, TheSizeAndZoomFollowTheViewersDistanceAndSpeed)
{
    map->setCurrentSize(glm::vec2(100.0f));
    EXPECT_EQ(map->calculateSizeMultiplier(glm::vec3(0.0f)), 1.0f) << "inside the footprint";
    // One thousandth past the slab's edge at 20 the multiplier jumps from 1 to about 1.414, so it
    // is not continuous at the border.
    EXPECT_NEAR(map->calculateSizeMultiplier(glm::vec3(20.001f, 0.0f, 0.0f)), std::sqrt(2.0f), 1e-3f) << "just outside";
    EXPECT_GT(map->calculateSizeMultiplier(glm::vec3(60.0f, 0.0f, 0.0f)), 2.0f) << "far outside";

    map->incrementUsageCounter();
    frame();
    // About 1.79 when standing against 1.43 at a speed of 30: the zoom falls as the viewer moves
    // faster, and one update is enough to reach either value.
    EXPECT_NEAR(map->getZoomMtiplier(), 1.0f / 0.56f, 1e-3f) << "standing by the model";
    speed = 30.0f;
    frame();
    EXPECT_NEAR(map->getZoomMtiplier(), 1.0f / 0.7f, 1e-3f) << "moving fast";

    // Refused values return false: a change of 0.0005 is too small to count, and zero and NaN are
    // no usable factors.
    EXPECT_FALSE(map->setMiniMapSizeMultiplier(map->getSizeMultiplier() + 0.0005f));
    EXPECT_FALSE(map->setMiniMapSizeMultiplier(0.0f));
    EXPECT_FALSE(map->setMiniMapSizeMultiplier(std::numeric_limits<float>::quiet_NaN()));
    float signalled = 0.0f;
    map->onSizeMultiplierChanged.create_connection([&](float m) { signalled = m; }, &slot);
    EXPECT_TRUE(map->setMiniMapSizeMultiplier(2.0f));
    EXPECT_EQ(signalled, 2.0f);
    // The size of 100 set at the start times the accepted multiplier of 2.
    EXPECT_EQ(map->getDesiredMiniMapSize(), glm::vec2(200.0f));
}

TEST_F(MiniMapTest, TheNorthOffsetTurnsTheMap)
{
    map->setCurrentSize(glm::vec2(20.0f));
    const glm::vec3 east = viewer + glm::vec3(5.0f, 0.0f, 0.0f);
    const glm::vec3 north = viewer + glm::vec3(0.0f, 0.0f, -5.0f);
    // Map coordinates put the viewer at 0.5 and grow downwards, so a point above the middle has a
    // y below 0.5. No frame() is needed here: the coordinates follow the viewer and the offset
    // directly.
    EXPECT_LT(map->getMapCoordinates(north).y, 0.45f) << "-Z at the top";
    EXPECT_NEAR(map->getMapCoordinates(east).y, 0.5f, 0.05f);
    context->registry.g_trueNorthRotationOffset.set(glm::half_pi<float>(), SignalingMode::Emit);
    EXPECT_LT(map->getMapCoordinates(east).y, 0.45f) << "+X at the top";
    const glm::quat turn = map->getNorthRotation();
    // Half the angle is 0.75 pi, so w and y are both about -0.707. Negating a quaternion keeps its
    // rotation, so this is the same as a quarter turn about +Y, but the test also pins the sign.
    EXPECT_NEAR(turn.w, std::cos(0.75f * glm::pi<float>()), 1e-5f);
    EXPECT_NEAR(turn.y, -std::sin(0.75f * glm::pi<float>()), 1e-5f);
    context->registry.g_trueNorthRotationOffset.set(0.0f, SignalingMode::Silent);
}

TEST_F(MiniMapTest, ThePictureIsCentredOnTheViewerAndShowsTheModelBelow)
{
    map->setCurrentSize(glm::vec2(20.0f));
    map->incrementUsageCounter();
    ASSERT_TRUE(frame());
    ASSERT_TRUE(map->getTexture());
    const glm::vec2 marker = map->getMapCoordinates(viewer);
    EXPECT_NEAR(marker.x, 0.5f, 1e-4f) << "the viewer's marker in the middle";
    EXPECT_NEAR(marker.y, 0.5f, 1e-4f);
    std::vector<glm::vec4> image =
        readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(map->getTexture())));
    const glm::vec4 below = texel(image, marker);
    EXPECT_GT(below.r, 0.4f) << "the red box under the viewer";
    EXPECT_LT(below.g, 0.1f);
    EXPECT_EQ(below.a, 1.0f);

    // Eight units to the east: the box is left of the middle, the middle shows the slab.
    viewer.x += 8.0f;
    // Eight units are 40 % of the extent of 20, well over the threshold. The texture has to be
    // read again, as the earlier image holds the old view.
    ASSERT_TRUE(frame());
    image = readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(map->getTexture())));
    // The point is the centre of the red box's top face, the part seen from above.
    const glm::vec2 box = map->getMapCoordinates(glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_LT(box.x, 0.4f);
    EXPECT_GT(texel(image, box).r, 0.4f);
    EXPECT_LT(texel(image, box).g, 0.1f);
    // The middle now lies over x = 8, outside the red box and still on the slab. Green tells them
    // apart, since red is high in both.
    const glm::vec4 middle = texel(image, glm::vec2(0.5f));
    EXPECT_GT(middle.g, 0.3f) << "the white slab";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MiniMapTest, TheWebRenderersMapShowsWhatTheDesktopMapShows)
{
    map->setCurrentSize(glm::vec2(20.0f));
    map->incrementUsageCounter();
    ASSERT_TRUE(frame());
    // Read back before the web side is set up, as the reference for the comparison below.
    const std::vector<glm::vec4> desktop =
        readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(map->getTexture())));

    webTextures = std::make_unique<world::TextureDataManager>(context->filesystem, context->registry, m_allocator,
                                                              executor(), nullptr, rhi::GpuMode::APPLE);
    webScene = std::make_unique<SceneRenderingManagerWeb>(executor(), m_allocator, context->filesystem,
                                                          context->registry, *webTextures, *physicsWorld);
    webMap = std::make_unique<overlay::MiniMapWeb>(
        executor(), context->errorState, context->registry, *webScene,
        overlay::MiniMapWeb::Viewer{[this] { return viewer; }, [this] { return speed; }}, m_allocator);
    webMap->initialize();
    webMap->setCurrentSize(glm::vec2(20.0f));
    webMap->incrementUsageCounter();
    webScene->loadWorld(boxWorld());
    // The loaded world has to be taken over by the web scene before its map is updated, or there
    // would be nothing to show.
    ASSERT_TRUE(webScene->onUpdateData(nullptr));
    int webRedraws = 0;
    webMap->onRedrawn.create_connection([&](glm::vec3) { ++webRedraws; }, &slot);
    webMap->update(clock);
    ASSERT_EQ(webRedraws, 1);
    const std::vector<glm::vec4> web =
        readColours(rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(webMap->getTexture())));
    // Also guards texel() and the loop below, which index both images alike.
    ASSERT_EQ(web.size(), desktop.size());
    EXPECT_EQ(webMap->getMapCoordinates(viewer), map->getMapCoordinates(viewer)) << "the same camera";
    const glm::vec4 below = texel(web, glm::vec2(0.5f));
    EXPECT_GT(below.r, 0.4f) << "the red box under the viewer";
    EXPECT_LT(below.g, 0.1f);
    std::size_t different = 0;
    for (std::size_t i = 0; i < web.size(); ++i) {
        // The length is taken over all four channels, so small rounding differences spread over
        // them do not count.
        different += glm::length(web[i] - desktop[i]) > 4.0f / 255.0f ? 1 : 0;
    }
    // For a map of 256 x 256 that allows 655 of the 65536 texels.
    EXPECT_LE(different, web.size() / 100) << "texels that differ from the desktop map's";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(MiniMapTest, NewTextureSizesReachTheTargetsAtTheNextUpdate)
{
    map->incrementUsageCounter();
    map->setCurrentSize(glm::vec2(20.0f));
    frame();
    EXPECT_EQ(map->getTexture()->getResolution(0), glm::uvec2(256));
    // The request is only noted. The next update makes the new targets, signals the resize once
    // and redraws, and the update after that finds nothing to do.
    map->resizeTextures(glm::uvec2(128, 64));
    EXPECT_EQ(map->getTexture()->getResolution(0), glm::uvec2(256)) << "until the next update";
    EXPECT_TRUE(frame());
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(map->getTexture()->getResolution(0), glm::uvec2(128, 64));
    EXPECT_FALSE(frame());
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace minimaptest
} // namespace vistrel::renderer::rl::testing
