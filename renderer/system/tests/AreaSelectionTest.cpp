// Drawing the area of multi placement in the render window (under xvfb-run, validation layer on
// and silent), with the pointer as a person would: a click into the sky does nothing, a click on
// the ground fixes the strip's start, the end follows the pointer, a second click completes it;
// the strip is drawn over the ground between the two points and nowhere else, and holds the
// ground between them. Dragging its end handle along the ground stretches it, and dropping the
// handle over the sky puts it back. Scattering over the strip places box placeholders on the
// ground inside it, none overlapping another nor a glass pane standing across it. Picking a model's surface instead selects that
// index collector alone (the other slab of the model stays untinted), and scattering over it places the boxes
// on that collector alone.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include "editing/placeholder/PlaceholderManager.h"
#include "editing/selection/AreaSelectionInteraction.h"
#include "editing/selection/AreaSelectionProjected.h"
#include "editing/selection/SelectionHandler.h"
#include "input/InputBase.h"
#include "world/WorldDataManager.h"
#include "world/models/ModelLoaderProcedural.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <optional>
#include <utility>
#include <mutex>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace areaselectiontest {

constexpr uint16_t Width = 64;
constexpr uint16_t Height = 48;

std::mutex stateMutex;
std::vector<bool> states;
std::atomic<int> changes{0};

void onState(bool valid)
{
    std::lock_guard lock(stateMutex);
    states.push_back(valid);
}

void onChanged()
{
    ++changes;
}

std::mutex placedMutex;
std::condition_variable placedHeard;
std::optional<std::vector<std::pair<uint32_t, XForm>>> placed;

void onPlaced(uint32_t count, const uint32_t* ids, const PlaceholderTransformation* transforms)
{
    std::vector<std::pair<uint32_t, XForm>> all;
    for (uint32_t i = 0; i < count; ++i) {
        XForm at;
        static_assert(sizeof(at) == sizeof(transforms[i]), "both are twelve floats");
        std::memcpy(static_cast<void*>(&at), &transforms[i], sizeof(at));
        all.emplace_back(ids[i], at);
    }
    std::lock_guard lock(placedMutex);
    placed = std::move(all);
    placedHeard.notify_all();
}

using Step = editing::selection::AreaSelectionInteraction::SelectionStep;

class AreaSelection : public WindowedEngine {
protected:
    AreaSelection()
        : WindowedEngine(Width, Height)
    {
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Standing 1.7 m above a white ground 100 m wide, looking level along -Z.
        standLookingAlongMinusZ(0.0f, 1.7f, 0.0f);
        world::WorldDataManager& world = window->getWorld();
        addWhiteGround(world, world::EntityId(world::EntityIDType::Api, 90, 0), "AreaTestWhite");
        if (HasFatalFailure()) {
            return;
        }
        world.switchBufferInNextFrame(world::World::SwitchCallback());
        window->getPlaceholderManagerApiLayer().setAreaSelectionStateChangedCallback(onState);
        window->getPlaceholderManagerApiLayer().setAreaSelectionChangedCallback(onChanged);
        states.clear();
        changes = 0;
        placed.reset();
        ASSERT_TRUE(window->waitForNumFramesRendered(4));
    }

    static glm::vec2 pixel(glm::vec2 at) { return at * glm::vec2(Width - 1, Height - 1); }
    void point(glm::vec2 at, bool left = false)
    {
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->addMouseDelta(0, 0, left, false, false, at, pixel(at), true);
        }
        EXPECT_TRUE(window->waitForNumFramesRendered(4));
    }
    void pointAndClick(glm::vec2 at)
    {
        point(at);
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, at, pixel(at));
            window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, at, pixel(at));
            window->getInput()->handleMouseClick(input::MouseCode::Left, false, false, false, at, pixel(at));
        }
        EXPECT_TRUE(window->waitForNumFramesRendered(2));
    }
    // The interaction's state, read where its input runs.
    template <typename Read>
    auto read(Read what)
    {
        std::lock_guard gui(window->getGuiMutex());
        const auto interaction = window->getPlaceholderManager().getAreaSelectionInteraction();
        EXPECT_NE(interaction, nullptr);
        return what(*interaction);
    }
    static const glm::vec3& at(const std::vector<glm::vec3>& pixels, glm::vec2 where)
    {
        const glm::vec2 p = glm::round(pixel(where));
        return pixels.at(size_t(p.y) * Width + size_t(p.x));
    }
    // The strip's translucent blue darkens the white ground (a little warm in the sun) and turns
    // it bluish.
    static bool tinted(const glm::vec3& p) { return p.r < 0.9f && p.b > p.r + 0.02f; }

    // Starts a strip and draws it from `start` to `end`; its two points.
    std::array<glm::vec3, 2> drawStrip()
    {
        window->getPlaceholderManagerApiLayer().startPlacement(MultiAssetPlacementAreaSelectionMethodType(0));
        // The area hears the pointer from its start on.
        EXPECT_TRUE(window->waitForNumFramesRendered(2));
        pointAndClick(start);
        point(end);
        pointAndClick(end);
        EXPECT_EQ(read([](auto& i) { return i.getStep(); }), Step::Complete);
        return {read([](auto& i) { return i.getHandlePosition(0); }),
                read([](auto& i) { return i.getHandlePosition(1); })};
    }

    const glm::vec2 start{0.3f, 0.85f};
    const glm::vec2 end{0.7f, 0.85f};
};

TEST_F(AreaSelection, TwoClicksOnTheGroundDrawAStripThatHoldsTheGroundBetweenThem)
{
    const std::vector<glm::vec3> before = picture();
    ASSERT_FALSE(tinted(at(before, {0.5f, 0.85f}))) << "white ground";
    window->getPlaceholderManagerApiLayer().startPlacement(MultiAssetPlacementAreaSelectionMethodType(0));
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    EXPECT_EQ(engine->getCVarRegistry().sel_multiAssetAreaMode.value, 0);

    pointAndClick({0.5f, 0.1f});
    EXPECT_EQ(read([](auto& i) { return i.getStep(); }), Step::PlacingStart) << "a click into the sky does nothing";

    pointAndClick(start);
    EXPECT_EQ(read([](auto& i) { return i.getStep(); }), Step::PlacingEnd);
    const glm::vec3 p0 = read([](auto& i) { return i.getHandlePosition(0); });
    EXPECT_NEAR(p0.y, 0.0f, 1e-3f) << "on the ground";
    EXPECT_LT(p0.x, -0.1f) << "left of the middle";

    point(end);
    const glm::vec3 following = read([](auto& i) { return i.getHandlePosition(1); });
    EXPECT_GT(following.x, 0.1f) << "the end follows the pointer";
    pointAndClick(end);
    EXPECT_EQ(read([](auto& i) { return i.getStep(); }), Step::Complete);
    {
        std::lock_guard lock(stateMutex);
        EXPECT_EQ(states, std::vector<bool>{true}) << "the area is valid";
    }
    const glm::vec3 p1 = read([](auto& i) { return i.getHandlePosition(1); });
    EXPECT_NEAR(p1.y, 0.0f, 1e-3f);
    EXPECT_NEAR(p1.z, p0.z, 0.2f) << "on the same row";

    const std::vector<glm::vec3> drawn = pictureShowing([](const std::vector<glm::vec3>& p) {
        return tinted(at(p, {0.5f, 0.85f}));
    });
    EXPECT_TRUE(tinted(at(drawn, {0.5f, 0.85f}))) << "the strip lies between the points";
    EXPECT_FALSE(tinted(at(drawn, {0.03f, 0.85f}))) << "left of it the ground stays white";
    EXPECT_FALSE(tinted(at(drawn, {0.97f, 0.85f}))) << "and right of it";

    const auto area = std::dynamic_pointer_cast<editing::selection::AreaSelectionProjected>(
        read([](auto& i) { return i.getAreaSelection(); }));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isInside((p0 + p1) / 2.0f));
    EXPECT_FALSE(area->isInside(p0 - glm::normalize(p1 - p0)));
    EXPECT_FALSE(area->isInside(p1 + glm::normalize(p1 - p0)));

    window->getPlaceholderManagerApiLayer().stopMultiPlacement();
    const auto gone = [](const std::vector<glm::vec3>& p) { return !tinted(at(p, {0.5f, 0.85f})); };
    EXPECT_TRUE(gone(pictureShowing(gone))) << "the strip goes with the placement";
}

TEST_F(AreaSelection, AHandleDraggedAlongTheGroundStretchesTheStripAndOneDroppedOverTheSkyGoesBack)
{
    const std::array<glm::vec3, 2> drawn = drawStrip();
    const glm::vec2 size(Width, Height);
    drag(*window, pixel(end), pixel({0.82f, 0.85f}), size);
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    const glm::vec3 stretched = read([](auto& i) { return i.getHandlePosition(1); });
    EXPECT_GT(stretched.x, drawn[1].x + 0.2f) << "the end handle followed the pointer along the ground";
    EXPECT_NEAR(stretched.y, 0.0f, 1e-3f);
    EXPECT_EQ(read([](auto& i) { return i.getStep(); }), Step::Complete);
    EXPECT_EQ(read([](auto& i) { return i.getHandlePosition(0); }), drawn[0]) << "the start stays";
    const auto area = std::dynamic_pointer_cast<editing::selection::AreaSelectionProjected>(
        read([](auto& i) { return i.getAreaSelection(); }));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isInside((drawn[1] + stretched) / 2.0f)) << "the strip reaches the new end";

    drag(*window, pixel({0.82f, 0.85f}), pixel({0.82f, 0.1f}), size);
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    EXPECT_EQ(read([](auto& i) { return i.getHandlePosition(1); }), stretched) << "dropped over the sky, it goes back";
    std::lock_guard lock(stateMutex);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[states.size() - 2], false) << "invalid while over the sky";
    EXPECT_EQ(states.back(), true) << "valid again";
}

// Dark grey of the drawn area's outline.
bool outline(const glm::vec3& p)
{
    return p.r < 0.4f && p.g < 0.4f && p.b < 0.4f;
}

TEST_F(AreaSelection, InMultiAssetPlacementTheDrawnStripIsOutlined)
{
    const std::array<glm::vec3, 2> points = drawStrip();
    ASSERT_FALSE(HasFailure());
    // The strip's top edge in the middle column, up from the bottom (white ground lies above it).
    const auto topOf = [](const std::vector<glm::vec3>& pixels) {
        const int column = int(std::round((Width - 1) * 0.5f));
        const auto tintedAt = [&](int row) { return tinted(pixels[size_t(row) * Width + size_t(column)]); };
        int row = Height - 1;
        while (row >= 0 && !tintedAt(row)) {
            --row;
        }
        // The strip lies low in the picture; the haze over the horizon is bluish too.
        const int lowest = Height * 2 / 3;
        if (row < lowest) {
            return -1;
        }
        while (row > lowest && tintedAt(row - 1)) {
            --row;
        }
        return row;
    };
    const auto darkAbove = [&](const std::vector<glm::vec3>& pixels, int top) {
        const int column = int(std::round((Width - 1) * 0.5f));
        int dark = 0;
        for (int row = std::max(0, top - 3); row < top; ++row) {
            dark += outline(pixels[size_t(row) * Width + size_t(column)]) ? 1 : 0;
        }
        return dark;
    };
    const std::vector<glm::vec3> plain = picture();
    const int top = topOf(plain);
    ASSERT_GT(top, 3) << "the strip is drawn";
    EXPECT_EQ(darkAbove(plain, top), 0) << "no outline outside multi asset placement";

    console("sel_sceneInteractionMode 1");
    console("sel_mode 3");
    // The outline comes with the frames after the switch.
    const std::vector<glm::vec3> placing =
        pictureShowing([&](const std::vector<glm::vec3>& p) { return darkAbove(p, topOf(p)) > 0; });
    EXPECT_GT(darkAbove(placing, topOf(placing)), 0) << "outlined";
    EXPECT_EQ(read([](auto& i) { return i.getHandlePosition(0); }), points[0]) << "the same strip";

    window->getPlaceholderManagerApiLayer().stopMultiPlacement();
    const std::vector<glm::vec3> stopped =
        pictureShowing([&](const std::vector<glm::vec3>& p) { return topOf(p) == -1; });
    EXPECT_EQ(topOf(stopped), -1) << "the strip goes with the placement, outline and all";
    console("sel_mode 0");
    console("sel_sceneInteractionMode 0");
}

TEST_F(AreaSelection, ScatteringFillsTheDrawnStripWithPlaceholdersThatDoNotOverlap)
{
    // A box placeholder model 0.4 m wide.
    const world::EntityId model(world::EntityIDType::Api, 91, 0);
    addBoxPlaceholderModel(window->getWorld(), model);
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    const std::array<glm::vec3, 2> points = drawStrip();
    const auto area = std::dynamic_pointer_cast<editing::selection::AreaSelectionProjected>(
        read([](auto& i) { return i.getAreaSelection(); }));
    ASSERT_NE(area, nullptr);

    // A grid of about 0.2 m spacing (density 0.9), upright, no overlap allowed.
    const std::uint32_t ids[] = {91};
    window->getPlaceholderManagerApiLayer().generateAssetDistribution(0, ids, 1, 0.9f, false, 0.0f, onPlaced);
    std::unique_lock lock(placedMutex);
    ASSERT_TRUE(placedHeard.wait_for(lock, std::chrono::seconds(30), [] { return placed.has_value(); }))
        << "the callback heard the placements";
    const float length = glm::length(points[1] - points[0]);
    // The strip is 0.6 times as wide as it is long; the boxes stand at least 0.4 m apart.
    EXPECT_GE(placed->size(), size_t(length / 0.4f)) << "at least a row of them along the strip";
    for (size_t i = 0; i < placed->size(); ++i) {
        const auto& [id, at] = (*placed)[i];
        EXPECT_EQ(id, 91u);
        EXPECT_EQ(at.getMatrix(), glm::mat3(1.0f)) << "upright, not turned";
        const glm::vec3 p = at.getTranslation();
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << "on the ground";
        EXPECT_TRUE(area->isInside(p)) << "inside the strip";
        for (size_t j = 0; j < i; ++j) {
            const glm::vec3 d = glm::abs(p - (*placed)[j].second.getTranslation());
            EXPECT_TRUE(d.x >= 0.4f - 1e-4f || d.z >= 0.4f - 1e-4f) << i << " and " << j << " overlap";
        }
    }
}

TEST_F(AreaSelection, ScatteringLeavesOutThePlacesWhereAPaneStandsAcrossTheStrip)
{
    // A glass pane 5 cm thick and 1 m high across the strip's middle: the drop rays pass through
    // glass, so candidates lie under it too.
    world::MaterialParams glass;
    glass.albedoColor = Color(0.9f, 0.9f, 0.9f);
    window->getWorld().addMaterial(world::Material::GenerateMaterialId("AreaTestPane"), glass, {});
    world::ModelDataRaw pane = world::ModelLoaderProcedural::CreateBox(
        glm::vec3(-0.025f, 0.0f, -8.0f), glm::vec3(0.05f, 0, 0), glm::vec3(0, 1.0f, 0), glm::vec3(0, 0, 7.0f), 1);
    pane.mesh.materialIndexGroups.clear();
    pane.mesh.materialIndexGroups.push_back(
        {0, uint32_t(pane.mesh.indices.size()), false, "AreaTestPane", LevelOfDetail(0, 2)});
    pane.usageType = 4;
    ASSERT_EQ(window->getWorld().createModelFromRawData(world::EntityId(world::EntityIDType::Api, 94, 0), pane),
              world::WorldResult::OK);
    ASSERT_EQ(window->getWorld().addModelInstance(world::EntityId(world::EntityIDType::Api, 94, 1), glm::mat3(1.0f),
                                                  glm::vec3(0.0f)),
              world::WorldResult::OK);
    addBoxPlaceholderModel(window->getWorld(), world::EntityId(world::EntityIDType::Api, 91, 0));
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    const std::array<glm::vec3, 2> points = drawStrip();
    ASSERT_LT(points[0].x, -0.5f);
    ASSERT_GT(points[1].x, 0.5f) << "the strip crosses the pane";

    const std::uint32_t ids[] = {91};
    window->getPlaceholderManagerApiLayer().generateAssetDistribution(0, ids, 1, 0.9f, false, 0.0f, onPlaced);
    std::unique_lock lock(placedMutex);
    ASSERT_TRUE(placedHeard.wait_for(lock, std::chrono::seconds(30), [] { return placed.has_value(); }))
        << "the callback heard the placements";
    size_t left = 0;
    size_t right = 0;
    for (const auto& [id, where] : *placed) {
        const glm::vec3 p = where.getTranslation();
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << "on the ground";
        // The boxes reach 0.2 m to either side; the pane 2.5 cm.
        EXPECT_GE(std::abs(p.x), 0.225f - 2e-3f) << "a box at " << p.x << " would stand in the pane";
        (p.x < 0.0f ? left : right) += 1;
    }
    EXPECT_GT(left, 0u) << "boxes on both sides of the pane";
    EXPECT_GT(right, 0u);
}

// A model of three index collectors in three materials of one light grey, its instance 1 upright
// at the origin: two slabs 5 cm thick on the ground, left (x up to -0.15) and right (x from
// 0.15) of the view's middle from 1 m to 8 m ahead, and a shelf 2 cm thick floating 8 cm above
// the far end of the right slab.
void addSlabsAndShelf(world::WorldDataManager& world, std::uint32_t model)
{
    world::ModelDataRaw raw;
    struct Part {
        const char* material;
        glm::vec3 corner;
        glm::vec3 size;
    };
    for (const Part& part : {Part{"SurfaceLeftSlab", {-4.0f, 0.0f, -8.0f}, {3.85f, 0.05f, 7.0f}},
                             Part{"SurfaceRightSlab", {0.15f, 0.0f, -8.0f}, {3.85f, 0.05f, 7.0f}},
                             Part{"SurfaceShelf", {0.5f, 0.08f, -8.0f}, {3.0f, 0.02f, 2.0f}}}) {
        world::MaterialParams params;
        params.albedoColor = Color(0.8f, 0.8f, 0.8f);
        world.addMaterial(world::Material::GenerateMaterialId(part.material), params, {});
        world::ModelDataRaw box = world::ModelLoaderProcedural::CreateBox(
            part.corner, glm::vec3(part.size.x, 0, 0), glm::vec3(0, part.size.y, 0), glm::vec3(0, 0, part.size.z), 1);
        box.mesh.materialIndexGroups.clear();
        box.mesh.materialIndexGroups.push_back(
            {0, uint32_t(box.mesh.indices.size()), false, part.material, LevelOfDetail(0, 2)});
        raw.add(box);
    }
    // A plain building part (not a decoration, which a surface pick refuses), collided by its
    // triangles.
    raw.usageType = 0;
    raw.proxyType = 3;
    ASSERT_EQ(world.createModelFromRawData(world::EntityId(world::EntityIDType::Api, model, 0), raw),
              world::WorldResult::OK);
    ASSERT_EQ(
        world.addModelInstance(world::EntityId(world::EntityIDType::Api, model, 1), glm::mat3(1.0f), glm::vec3(0.0f)),
        world::WorldResult::OK);
}

// The selection's orange over the grey: the blue falls and the red stays.
bool tintedOrange(const glm::vec3& before, const glm::vec3& after)
{
    return after.b < before.b - 0.05f && after.r - after.b > before.r - before.b + 0.05f;
}

TEST_F(AreaSelection, APickedSurfaceIsSelectedAloneAndScatteringLandsOnItAlone)
{
    addSlabsAndShelf(window->getWorld(), 93);
    const world::EntityId model(world::EntityIDType::Api, 91, 0);
    addBoxPlaceholderModel(window->getWorld(), model);
    if (HasFatalFailure()) {
        return;
    }
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    const glm::vec2 rightSlab{0.75f, 0.85f};
    const glm::vec2 leftSlab{0.25f, 0.85f};
    const std::vector<glm::vec3> before = picture();

    console("sel_sceneInteractionMode 1");
    console("sel_mode 3");
    window->getPlaceholderManagerApiLayer().startPlacement(MultiAssetPlacementAreaSelectionMethodType(2));
    ASSERT_TRUE(window->waitForNumFramesRendered(2));
    ASSERT_EQ(engine->getCVarRegistry().sel_multiAssetAreaMode.value, 2);
    const std::uint32_t ids[] = {91};
    const auto distribute = [&] {
        window->getPlaceholderManagerApiLayer().generateAssetDistribution(0, ids, 1, 0.8f, false, 0.0f, onPlaced);
        EXPECT_TRUE(window->waitForNumFramesRendered(2));
    };
    distribute();
    {
        std::lock_guard lock(placedMutex);
        EXPECT_FALSE(placed.has_value()) << "nothing is filled before a surface is picked";
    }

    pointAndClick(rightSlab);
    const std::vector<editing::selection::ModelInstanceElement> picked =
        window->getSelectionHandler()->getSelectedModelInstanceElements();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].entity, world::EntityId(world::EntityIDType::Api, 93, 1));
    EXPECT_GE(picked[0].indexCollector, 0) << "one index collector of it";
    {
        std::lock_guard lock(stateMutex);
        EXPECT_EQ(states, std::vector<bool>{true}) << "the area is valid";
    }

    // The highlight follows the selection within a few frames.
    const std::vector<glm::vec3> selected = pictureShowing(
        [&](const std::vector<glm::vec3>& p) { return tintedOrange(at(before, rightSlab), at(p, rightSlab)); });
    EXPECT_TRUE(tintedOrange(at(before, rightSlab), at(selected, rightSlab))) << "the picked slab is selected";
    EXPECT_FALSE(tintedOrange(at(before, leftSlab), at(selected, leftSlab))) << "the other slab is not";

    // About 0.5 m apart, upright, not overlapping.
    distribute();
    std::unique_lock lock(placedMutex);
    ASSERT_TRUE(placedHeard.wait_for(lock, std::chrono::seconds(30), [] { return placed.has_value(); }))
        << "the callback heard the placements";
    EXPECT_GE(placed->size(), 40u) << "the slab's near part is filled";
    for (const auto& [id, where] : *placed) {
        EXPECT_EQ(id, 91u);
        const glm::vec3 p = where.getTranslation();
        EXPECT_NEAR(p.y, 0.05f, 1e-3f) << "on the slab's top, not on the shelf nor the ground";
        EXPECT_GE(p.x, 0.15f - 1e-3f) << "on the picked slab";
        EXPECT_LE(p.x, 4.0f + 1e-3f);
        EXPECT_GE(p.z, -8.0f - 1e-3f);
        EXPECT_LE(p.z, -1.0f + 1e-3f);
        const bool underTheShelf = p.x > 0.5f + 1e-3f && p.x < 3.5f - 1e-3f && p.z < -6.0f - 1e-3f;
        EXPECT_FALSE(underTheShelf) << "the shelf above the slab takes those, and it is not the picked surface";
    }
    lock.unlock();
    window->getPlaceholderManagerApiLayer().stopMultiPlacement();
    console("sel_mode 0");
    console("sel_sceneInteractionMode 0");
}

} // namespace areaselectiontest
} // namespace vistrel::renderer::system::testing
