// Moving a group's placeholders together, without drawing: the transformation hears of the
// group's changes at once (a placeholder joining is grabbed at its next press, one leaving is let
// go), a cancel lets the press go and puts the members back, and once the transformation is gone
// the group's changes reach it no more.

#include "editing/placeholder/PlaceholderAuxRenderable.h"
#include "editing/site/GroupTransformation.h"

#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "world/groups/EntityGroupManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace vistrel::renderer::editing::site {
namespace grouptransformationtest {

using rl::auxrenderables::AuxRenderable;

// Holds two placeholders and one group, of which only the first placeholder is a member at the
// start. The transformation itself is made by each test through start(), so a test decides whether
// a group change comes before or after it exists. It calls back into this fixture, which outlives
// it because the tests keep it as a local.
class GroupTransformationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The group has to exist before a member is added. A failed assertion here keeps the test
        // body from running.
        ASSERT_TRUE(groups.createGroup(Group));
        for (const world::EntityId& id : {first, second}) {
            // A placeholder's renderable, as the placeholders' manager makes and shows it.
            std::shared_ptr<AuxRenderable> renderable =
                rl::auxrenderables::AuxRenderablesManager::Instantiate<placeholder::PlaceholderAuxRenderable>();
            renderable->setVisible(true);
            // The instance number gives the x position: first stands at (1, 0, -5) and second at
            // (2, 0, -5), so a mix-up of their positions would show.
            renderable->setXForm(XForm(glm::mat3(1.0f), glm::vec3(float(id.getInstanceId()), 0.0f, -5.0f)));
            renderables[id] = renderable;
        }
        ASSERT_TRUE(groups.addAuxInstanceToGroup(first, Group));
    }
    // Makes the transformation over the group as it stands now and records each drag state it
    // signals. The lookup answers null for an id without a renderable.
    std::unique_ptr<GroupTransformation> start()
    {
        auto made = std::make_unique<GroupTransformation>(
            Group, groups,
            [this](const world::EntityId& id) {
                const auto found = renderables.find(id);
                return found == renderables.end() ? nullptr : found->second;
            },
            cameraControl);
        made->dragSignal.create_connection([this](GroupDragState state, const glm::vec3&) { states.push_back(state); });
        return made;
    }
    AuxRenderable& renderable(const world::EntityId& id) { return *renderables.at(id); }

    // An arbitrary group number, used by both the group manager and the transformation.
    static constexpr int Group = 5;
    const world::EntityId first{world::EntityIDType::Api, 9, 1};
    const world::EntityId second{world::EntityIDType::Api, 9, 2};
    CVarRegistry registry;
    Aabb scene;
    // Takes the registry and the scene box, so both are declared before it: members are built in
    // this order and destroyed in reverse.
    vistrel::control::CameraControl cameraControl{registry, [] { return std::uint64_t(0); }, scene};
    world::EntityGroupManager groups;
    std::map<world::EntityId, std::shared_ptr<AuxRenderable>> renderables;
    // Drag states in the order they were signalled; the vector passed along with each is dropped.
    std::vector<GroupDragState> states;
};

TEST_F(GroupTransformationFixture, APlaceholderJoiningTheGroupIsGrabbedAtOnceAndOneLeavingIsLetGo)
{
    const std::unique_ptr<GroupTransformation> transformation = start();
    renderable(second).onMouseDown(glm::vec3(0.0f));
    EXPECT_FALSE(transformation->isDragging()) << "not a member yet";
    // Ends the outsider's press, so that the press after joining is a new one.
    renderable(second).onMouseUp(glm::vec3(0.0f));

    ASSERT_TRUE(groups.addAuxInstanceToGroup(second, Group));
    EXPECT_TRUE(renderable(second).isClickable());
    renderable(second).onMouseDown(glm::vec3(0.0f));
    EXPECT_TRUE(transformation->isDragging()) << "taken in when it joined, before any frame";
    // The drag and the press end separately: this ends the transformation's drag, the next call
    // the renderable's own press.
    transformation->handleMouseRelease();
    renderable(second).onMouseUp(glm::vec3(0.0f));

    ASSERT_TRUE(groups.removeAuxInstanceFromGroup(first, Group));
    renderable(first).onMouseDown(glm::vec3(0.0f));
    EXPECT_FALSE(transformation->isDragging()) << "let go when it left";
    // One drag only: 0 when it began and 2 when it ended. The presses made before second joined
    // and after first left add nothing.
    EXPECT_EQ(states, (std::vector<GroupDragState>{0, 2}));
}

TEST_F(GroupTransformationFixture, ACancelLetsThePressGoAndPutsTheMembersBack)
{
    // Joins before start(), so here second is a member from construction on rather than through a
    // group change.
    ASSERT_TRUE(groups.addAuxInstanceToGroup(second, Group));
    const std::unique_ptr<GroupTransformation> transformation = start();
    // Taken before the press, as the reference for the restored positions.
    const XForm firstAt = renderable(first).getXForm();
    const XForm secondAt = renderable(second).getXForm();
    renderable(first).onMouseDown(firstAt.getTranslation());
    ASSERT_TRUE(transformation->isDragging());
    EXPECT_EQ(renderable(first).mouseCaptureCount(), 1) << "pressed";
    // Members moved by the drag so far.
    for (const world::EntityId& id : {first, second}) {
        // Set directly instead of through mouse moves: first goes from x = 1 to 2 and second from
        // 2 to 3, so the cancel has something to undo for the pressed member and for the other
        // one.
        XForm moved = renderable(id).getXForm();
        moved.setTranslation(moved.getTranslation() + glm::vec3(1.0f, 0.0f, 0.0f));
        renderable(id).setXForm(moved);
    }

    transformation->cancelDragging();
    EXPECT_EQ(renderable(first).mouseCaptureCount(), 0) << "the press is let go: no more moves reach it";
    EXPECT_FALSE(transformation->isDragging());
    // The capture and the drag flag are checked straight after the cancel, the positions only
    // after this update.
    transformation->updatePrePhysics();
    EXPECT_EQ(renderable(first).getXForm(), firstAt) << "back where the drag began";
    EXPECT_EQ(renderable(second).getXForm(), secondAt);
    // A cancelled drag signals the same 0 and 2 as one ended by a release.
    EXPECT_EQ(states, (std::vector<GroupDragState>{0, 2}));
    transformation->cancelDragging();
    EXPECT_EQ(states.size(), 2u) << "no drag, nothing to cancel";
}

TEST_F(GroupTransformationFixture, OnceGoneTheGroupsChangesReachItNoMore)
{
    // The temporary owner is emptied at once, so the transformation has been built and destroyed
    // before the group changes below.
    start().reset();
    ASSERT_TRUE(groups.addAuxInstanceToGroup(second, Group));
    ASSERT_TRUE(groups.removeAuxInstanceFromGroup(first, Group));
    // Covers both ways in: first was a member while the transformation lived, second joined only
    // afterwards. A handler left on either the renderables or the group would run on a destroyed
    // object.
    renderable(first).onMouseDown(glm::vec3(0.0f));
    renderable(second).onMouseDown(glm::vec3(0.0f));
    EXPECT_TRUE(states.empty()) << "its handlers went with it";
}

// Needs no fixture because the mapping is a static function. 7 stands for values other than 0 and
// 1, which fall back to Horizontal.
TEST(GroupTransformationSteps, TheDirectionGivesTheStepAndAnUnknownOneIsLevel)
{
    using Step = GroupTransformation::InteractionStep;
    EXPECT_EQ(GroupTransformation::InteractionStepFromDirection(0), Step::Horizontal);
    EXPECT_EQ(GroupTransformation::InteractionStepFromDirection(1), Step::Vertical);
    EXPECT_EQ(GroupTransformation::InteractionStepFromDirection(7), Step::Horizontal);
}

} // namespace grouptransformationtest
} // namespace vistrel::renderer::editing::site
