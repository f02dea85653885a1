// Moving a group's placeholders together in the render window (under xvfb-run, validation layer
// on and silent), with the pointer as a person would: in group translation, pressing one of the
// group's two placeholders and dragging it to the right moves both of them by the dragged
// distance on screen, level; the group translation callback hears the start, the drag and the
// end with the offset, which is level and to the right; rays then meet the moved placeholders
// where they were left. A placeholder outside the group stays.
// The group rotation marker stands where it is asked for, at one size on screen from near and far.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include "editing/placeholder/PlaceholderManager.h"
#include "physics/Physics.h"
#include "physics/WrappedRigidBody.h"
#include "rl/auxrenderables/AuxRenderable.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace grouptranslationtest {

constexpr uint16_t Width = 160;
constexpr uint16_t Height = 120;

std::mutex reportMutex;
std::vector<std::pair<GroupDragState, glm::vec3>> reports;

void onGroupDrag(GroupDragState state, vistrel::api::Vec<3, float>* offset)
{
    std::lock_guard lock(reportMutex);
    reports.emplace_back(state, glm::vec3((*offset)[0], (*offset)[1], (*offset)[2]));
}

bool cyan(const glm::vec3& p)
{
    return p.g > 0.6f && p.b > 0.6f && p.r < 0.3f;
}

class GroupTranslation : public WindowedEngine {
protected:
    GroupTranslation()
        : WindowedEngine(Width, Height)
    {
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        standLookingAlongMinusZ(0.0f, 0.5f, 5.0f);
        reports.clear();
    }

    std::vector<glm::vec3> picture()
    {
        EXPECT_TRUE(window->waitForNumFramesRendered(4));
        return x.pixels(Width, Height);
    }

    // The picture once the moves have all arrived: the grabbed placeholder follows the pointer
    // in the frame, the other members a world update later, which on a loaded machine can be
    // many frames away. Settled: a yellow placeholder on each side of `middle`, the right one
    // moved on from `rightBefore` by more than half the drag, and standing still.
    std::vector<glm::vec3> settledPicture(int middle, float rightBefore, float dragged)
    {
        std::vector<glm::vec3> last = picture();
        for (int attempt = 0; attempt < 300; ++attempt) {
            std::vector<glm::vec3> next = picture();
            std::optional<glm::vec2> const was = centreOf(last, Width, yellow, middle, Width);
            std::optional<glm::vec2> const is = centreOf(next, Width, yellow, middle, Width);
            std::optional<glm::vec2> const left = centreOf(next, Width, yellow, 0, middle);
            last = std::move(next);
            if (was && is && left && std::abs(was->x - is->x) < 0.25f && is->x - rightBefore > dragged / 2.0f) {
                break;
            }
        }
        return last;
    }

    const world::EntityId model{world::EntityIDType::Api, 83, 0};
};

TEST_F(GroupTranslation, DraggingOnePlaceholderOfTheGroupMovesAllOfItsPlaceholders)
{
    const vistrel::api::Vec<4, float> yellowColour{{1.0f, 0.9f, 0.0f, 1.0f}};
    const world::EntityId left(world::EntityIDType::Api, 83, 1);
    const world::EntityId right(world::EntityIDType::Api, 83, 2);
    const world::EntityId outsider(world::EntityIDType::Api, 83, 3);
    world::WorldDataManager& world = window->getWorld();
    addBoxPlaceholderModel(world, model);
    addBoxPlaceholder(world, left, -0.8f, yellowColour);
    addBoxPlaceholder(world, right, 0.8f, yellowColour);
    addBoxPlaceholder(world, outsider, 0.0f, vistrel::api::Vec<4, float>{{0.0f, 0.9f, 0.9f, 1.0f}});
    window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
    ASSERT_TRUE(window->waitForNumFramesRendered(4));
    EntityGroupManagerApiLayer& groups = window->getEntityModelGroupApiLayer();
    groups.createGroup(5);
    groups.addAuxInstanceToGroup(left, 5);
    groups.addAuxInstanceToGroup(right, 5);
    window->getPlaceholderManagerApiLayer().setGroupTranslationUpdateCallback(onGroupDrag);
    window->getPlaceholderManagerApiLayer().startGroupTransformation(5);

    const std::vector<glm::vec3> before = picture();
    const std::optional<glm::vec2> leftBefore = centreOf(before, Width, yellow, 0, Width / 2);
    const std::optional<glm::vec2> rightBefore = centreOf(before, Width, yellow, Width / 2, Width);
    const std::optional<glm::vec2> outsiderBefore = centreOf(before, Width, cyan);
    ASSERT_TRUE(leftBefore && rightBefore && outsiderBefore) << "all three are drawn";
    EXPECT_EQ(window->getPlaceholderManager().getGroupInTransformation(), 5);
    EXPECT_TRUE(window->getPlaceholderManager().getIsInGroupTranslationMode());

    // Press the left placeholder, drag it 20 pixels to the right in a few steps, release.
    constexpr float Dragged = 20.0f;
    dragRight(*window, glm::round(*leftBefore), Dragged, glm::vec2(Width, Height));
    const int middle = int((leftBefore->x + rightBefore->x) / 2.0f + Dragged / 2.0f);
    const std::vector<glm::vec3> after = settledPicture(middle, rightBefore->x, Dragged);
    const std::optional<glm::vec2> leftAfter = centreOf(after, Width, yellow, 0, middle);
    const std::optional<glm::vec2> rightAfter = centreOf(after, Width, yellow, middle, Width);
    ASSERT_TRUE(leftAfter && rightAfter);
    EXPECT_NEAR(leftAfter->x - leftBefore->x, Dragged, 3.0f) << "the grabbed one followed the pointer";
    EXPECT_NEAR(rightAfter->x - rightBefore->x, Dragged, 3.0f) << "and the other member with it";
    EXPECT_NEAR(leftAfter->y, leftBefore->y, 1.0f) << "level";
    EXPECT_NEAR(rightAfter->y, rightBefore->y, 1.0f);
    const std::optional<glm::vec2> outsiderAfter = centreOf(after, Width, cyan);
    ASSERT_TRUE(outsiderAfter.has_value());
    EXPECT_NEAR(outsiderAfter->x, outsiderBefore->x, 0.5f) << "the placeholder outside the group stays";

    std::lock_guard lock(reportMutex);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().first, 0) << "started";
    EXPECT_EQ(reports.front().second, glm::vec3(0.0f));
    EXPECT_EQ(reports.back().first, 2) << "ended";
    const glm::vec3 offset = reports.back().second;
    EXPECT_GT(offset.x, 0.1f) << "to the right";
    EXPECT_EQ(offset.y, 0.0f) << "level";
    EXPECT_NEAR(offset.z, 0.0f, 0.05f);

    // The placement ray, level at 0.2 m along -Z through where the right one now stands.
    const float movedTo = 0.8f + offset.x;
    const physics::RayTestResult hit =
        ray(glm::vec3(movedTo, 0.2f, 5.0f), glm::vec3(movedTo, 0.2f, -5.0f), physics::CollisionType::AUX_RENDERABLE,
            static_cast<physics::CollisionType>(0xFFFB));
    ASSERT_TRUE(hit.hit) << "the moved placeholder's body moved with it";
    EXPECT_NEAR(hit.position.z, 0.2f, 0.05f);
    EXPECT_EQ(physics::getWrapped(hit), std::static_pointer_cast<physics::IPhysicsWrappable>(
                                            window->getPlaceholderManager().getAuxRenderableForPlaceholder(right)));
}

// The marker's orange (the corner's indicator, also orange, lies outside the middle half of the
// picture).
bool markerOrange(const glm::vec3& p)
{
    return p.r > 0.8f && p.g > 0.3f && p.g < 0.65f && p.b < 0.2f;
}

// The columns spanned by the marker's pixels in the middle half of the picture; {-1, -1} for none.
std::pair<int, int> markerColumns(const std::vector<glm::vec3>& pixels)
{
    std::pair<int, int> span{-1, -1};
    for (int row = Height / 4; row < 3 * Height / 4; ++row) {
        for (int column = Width / 4; column < 3 * Width / 4; ++column) {
            if (markerOrange(pixels[size_t(row) * Width + size_t(column)])) {
                span.first = span.first < 0 ? column : std::min(span.first, column);
                span.second = std::max(span.second, column);
            }
        }
    }
    return span;
}

TEST_F(GroupTranslation, TheRotationMarkerStandsWhereAskedAtOneSizeOnScreen)
{
    EXPECT_EQ(markerColumns(picture()).first, -1) << "no marker before it is asked for";
    window->getPlaceholderManagerApiLayer().showGroupRotationMarker(glm::vec3(0.0f, 0.3f, 0.0f));
    const std::pair<int, int> near = markerColumns(picture());
    ASSERT_GE(near.first, 0) << "the marker is drawn";
    EXPECT_NEAR((near.first + near.second) / 2.0f, (Width - 1) / 2.0f, 2.0f) << "straight ahead";
    EXPECT_GT(near.second - near.first, 20) << "a ring of some size";

    // Twice as far away it keeps its width on screen.
    standLookingAlongMinusZ(0.0f, 0.5f, 10.0f);
    const std::pair<int, int> far = markerColumns(picture());
    ASSERT_GE(far.first, 0);
    EXPECT_NEAR(far.second - far.first, near.second - near.first, 3);

    EXPECT_EQ(window->getPlaceholderManager().showGroupRotationMarker(glm::vec3(0.0f)), INVALID_OPERATION)
        << "one marker at a time";
    window->getPlaceholderManagerApiLayer().hideGroupRotationMarker();
    EXPECT_EQ(markerColumns(picture()).first, -1) << "hidden";
    EXPECT_EQ(window->getPlaceholderManager().hideGroupRotationMarker(), INVALID_OPERATION);
}

} // namespace grouptranslationtest
} // namespace vistrel::renderer::system::testing
