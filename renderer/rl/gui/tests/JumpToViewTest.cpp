// The jump to a saved view as the view list and the headset menu run it: an unknown id or a
// parameter of another kind does nothing; a known one moves the viewer (at once or flying),
// makes the view home, places an orthographic view outside the scene and sets the view's date.

#include "rl/gui/noesis/JumpToViewCommand.h"

#include "control/tests/InputHandlerTestDoubles.h"
#include "control/views/ViewDataManager.h"
#include "world/views/ViewEntity.h"

#include "cvars/CVarRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vistrel::renderer::rl::gui::jumptests {

using noesis::JumpToViewCommand;

// A viewer that keeps where it was sent, its home and whether it was placed outside the scene.
class Viewer : public input::testing::RecordingSpectator {
public:
    void setTargetView(const glm::vec3& position, const glm::quat&, std::uint32_t flags) override
    {
        target = position;
        targetFlags = flags;
    }
    void setHome(const glm::vec3& position, const glm::quat&) override { home = position; }
    void placeOutsideGeometricBB(const glm::vec3&, const glm::mat4&) override { ++placedOutside; }

    std::optional<glm::vec3> target;
    std::uint32_t targetFlags = 0;
    std::optional<glm::vec3> home;
    int placedOutside = 0;
};

struct Fixture {
    CVarRegistry registry;
    world::ViewDataManager views{registry, std::nullopt};
    Viewer viewer;
    JumpToViewCommand command{registry, &views, viewer};

    world::EntityId addView(std::uint32_t number, glm::vec3 position, bool orthographic, bool projectionMarked)
    {
        const world::EntityId id(world::EntityIDType::Api, number, 0);
        auto view = std::make_shared<world::ViewEntity>(id);
        world::ViewParams params;
        params.camera.position = position;
        params.camera.projectionType = orthographic ? 1 : 0;
        params.camera.setFieldsMask = projectionMarked ? CameraParams::PROJECTION : 0;
        params.time.day = 3;
        params.time.month = 4;
        params.time.hour = 9.5f;
        view->setParams(params);
        views.onEntityAdded(id, view);
        return id;
    }
};

TEST(JumpToView, IgnoresAnUnknownIdAndParametersOfAnotherKind)
{
    Fixture fixture;
    fixture.addView(1, {1, 2, 3}, false, true);
    auto const unknown =
        Noesis::Boxing::Box<std::uint64_t>(world::EntityId(world::EntityIDType::Api, 9, 0).getFullId());
    auto const narrow = Noesis::Boxing::Box<int>(1);
    for (Noesis::BaseComponent* parameter :
         {static_cast<Noesis::BaseComponent*>(nullptr), unknown.GetPtr(), narrow.GetPtr()}) {
        EXPECT_TRUE(fixture.command.CanExecute(parameter));
        fixture.command.Execute(parameter);
    }
    EXPECT_FALSE(fixture.viewer.target);
    JumpToViewCommand withoutViews(fixture.registry, nullptr, fixture.viewer);
    withoutViews.Execute(Noesis::Boxing::Box<std::uint64_t>(1).GetPtr());
    EXPECT_FALSE(fixture.viewer.target);
}

TEST(JumpToView, MovesTheViewerThereMakesItHomeAndSetsTheViewsDate)
{
    struct Case {
        JumpToViewCommand::JumpType type;
        bool orthographic;
        bool projectionMarked;
        std::uint32_t flags;
        int placedOutside;
    };
    for (const Case& entry :
         {Case{JumpToViewCommand::Jump, false, true, 1, 0}, Case{JumpToViewCommand::Fly, false, true, 3, 0},
          Case{JumpToViewCommand::Jump, true, true, 1, 1}, Case{JumpToViewCommand::Jump, true, false, 1, 0}}) {
        Fixture fixture;
        const world::EntityId id = fixture.addView(7, {4, 5, 6}, entry.orthographic, entry.projectionMarked);
        fixture.command.setJumpType(entry.type);
        fixture.command.Execute(Noesis::Boxing::Box<std::uint64_t>(id.getFullId()).GetPtr());
        ASSERT_TRUE(fixture.viewer.target);
        EXPECT_EQ(*fixture.viewer.target, glm::vec3(4, 5, 6));
        EXPECT_EQ(fixture.viewer.targetFlags, entry.flags);
        ASSERT_TRUE(fixture.viewer.home) << "the view becomes home";
        EXPECT_EQ(*fixture.viewer.home, glm::vec3(4, 5, 6));
        EXPECT_EQ(fixture.viewer.placedOutside, entry.placedOutside)
            << "orthographic " << entry.orthographic << ", marked " << entry.projectionMarked;
        EXPECT_EQ(fixture.registry.g_day.value, 3);
        EXPECT_EQ(fixture.registry.g_month.value, 4);
        EXPECT_FLOAT_EQ(fixture.registry.g_hour.value, 9.5f);
    }
}

} // namespace vistrel::renderer::rl::gui::jumptests
