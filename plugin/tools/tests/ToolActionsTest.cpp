// The light tools' handle actions: a click on the handle starts a drag, moves change the value,
// the next click finishes; rotation by horizontal motion, radius along the handle's line, resize
// with one end fixed and the limits kept by sliding the light.
#include "ChangeRadiusAction.h"
#include "ResizeAction.h"
#include "RotationAction.h"
#include "ToolUtils.h"

#include "TopView.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ToolActionsTests {

using namespace Vistrel::Sketchup;
using namespace Vistrel::Sketchup::Plugin::Tools;
using namespace Vistrel::Sketchup::Plugin::Tools::ToolActions;
using ToolTesting::TopView;

// Counts the events an action raises and remembers who finished.
struct Events {
    // Both listeners are registered by address and capture this, so an Events must stay where it
    // was built while its action can still raise events. The member initialisers below run before
    // this body, so the listeners are ready when added.
    explicit Events(ToolAction& action)
    {
        action.DataChanged.AddListener(&onData);
        action.Finished.AddListener(&onFinished);
    }
    int changes = 0;
    ToolAction* finished = nullptr;
    XSystem::EventHandler<XSystem::EventArgs>::Listener onData = [this](XSystem::EventArgs&) { ++changes; };
    XSystem::EventHandler<XSystem::EventArgs>::Listener onFinished = [this](XSystem::EventArgs& args) {
        // The event's arguments carry the sender; the reference cast throws if Finished is raised
        // with another kind.
        finished = dynamic_cast<ToolActionSender&>(args).action;
    };
};

TEST(RotationAction, HorizontalMotionTurnsTheLightAndTheIconShowsWhileActive)
{
    TopView view;
    double angle = 0.0;
    const glm::dmat4 placed = glm::translate(glm::dmat4(1.0), glm::dvec3(50, 50, 0));
    RotationAction rotation([&] { return placed; }, [] { return glm::dvec3(10, 0, 0); }, [&] { return angle; },
                            [&](double a) { angle = a; });
    Events events(rotation);
    // The handle is at (60, 50): a mouse 3 off on both axes still grabs it, while the light's
    // centre, 10 away, is out of reach.
    EXPECT_TRUE(rotation.IsActionApplicable(view.at(63, 47)));
    EXPECT_FALSE(rotation.IsActionApplicable(view.at(50, 50)));

    // One pixel to the right turns by -0.0075 rad, so -100 gives 0.75, and vertical motion counts
    // for nothing. 1000 gives -7.5, which is brought within one turn with its sign kept, about
    // -1.217.
    const struct {
        int dx, dy;
        double expected;
    } drags[] = {{-100, 0, 0.75}, {0, 40, 0.0}, {1000, 0, std::fmod(-7.5, 6.283185307179586)}, {-100, -300, 0.75}};
    for (const auto& d : drags) {
        angle = 0.0;
        rotation.Reset(view.at(60, 50));
        rotation.OnMouseMove(view.at(60 + d.dx, 50 + d.dy));
        EXPECT_NEAR(d.expected, angle, 1e-6) << d.dx << "," << d.dy;
    }
    // The vertical drag leaves the angle at 0 and still counts as a change, while Reset raises
    // none.
    EXPECT_EQ(4, events.changes);

    rotation.DrawBeforeGeometry(view);
    rotation.Draw(view);
    EXPECT_EQ(
        (std::vector<std::string>{"stipple 3", "color edge", "polyline 2", "stipple 4", "points 60,50 10 2 rotation"}),
        view.drawn)
        << "the guide line also while inactive, no icon";
    view.drawn.clear();
    rotation.isActive = true;
    rotation.Draw(view);
    EXPECT_EQ((std::vector<std::string>{"stipple 4", "points 60,50 10 2 active", "color active", "icon at -40"}),
              view.drawn);

    rotation.Reset(view.at(60, 50));
    rotation.OnLeftButtonDown(view.at(50, 50));
    // The drag adds to the angle held at Reset, still 0.75 from the last case; 10 pixels to the
    // left add 0.075.
    EXPECT_NEAR(0.075 + 0.75, angle, 1e-6) << "the finishing click applies its position";
    EXPECT_EQ(&rotation, events.finished);
}

TEST(ChangeRadiusAction, TheRadiusIsTheDistanceFromTheCentreAlongTheHandlesLine)
{
    TopView view;
    double radius = 0.254; // 10 inches
    ChangeRadiusAction change([&] { return radius; }, [&](double r) { radius = r; },
                              [] { return glm::dvec3(50, 50, 0); }, [] { return glm::dvec3(0, 0, 3); });
    Events events(change);
    const glm::dvec3 handle = change.GetHandleLocation();
    EXPECT_NEAR(50, handle.x, 1e-9);
    // 0.254 m are 10 inches, laid off along +y from the centre at (50, 50). The vector given above
    // is 3 long, which does not scale the distance.
    EXPECT_NEAR(60, handle.y, 1e-9);
    EXPECT_TRUE(change.IsActionApplicable(view.at(52, 64)));

    // Only the offset along the handle's line counts: (80, 70) is 20 inches up in y, or 0.508 m,
    // whatever its x. The far side of the centre gives a positive radius as well. No Reset is
    // needed, since the value comes from the mouse position alone.
    const struct {
        int x, y;
        double radius;
    } moves[] = {{50, 60, 0.254}, {50, 40, 0.254}, {80, 70, 0.508}, {50, 50, 0.0}};
    for (const auto& m : moves) {
        change.OnMouseMove(view.at(m.x, m.y));
        EXPECT_NEAR(m.radius, radius, 1e-9) << m.x << "," << m.y;
    }
    change.OnLeftButtonDown(view.at(50, 55));
    EXPECT_NEAR(0.127, radius, 1e-9);
    // Four moves and the finishing click, which applies its own position too.
    EXPECT_EQ(5, events.changes);
    EXPECT_EQ(&change, events.finished);
    change.Draw(view);
    EXPECT_EQ("points 50,55 10 2 inactive", view.drawn.back());
}

TEST(ResizeAction, OneEndStaysWhileTheOtherFollowsAndTheLimitsSlideTheLight)
{
    TopView view;
    struct Light {
        glm::dmat4 placement = glm::dmat4(1.0);
        double size = 10.0;
    };
    const auto makeAction = [&view](Light& light, double minSize, double maxSize) {
        (void)view;
        // Placement and size reach the setter together, because moving one end shifts the centre
        // as well.
        return ResizeAction([&light] { return light.placement; }, [&light] { return light.size; }, glm::dvec3(1, 0, 0),
                            minSize, maxSize,
                            [&light](const glm::dmat4& m, double s) {
                                light.placement = m;
                                light.size = s;
                            });
    };
    // Size 10 puts the ends at -5 and 5, so dragging the right one to 9 gives size 14 and centre
    // 2. Past a limit the dragged end still follows the mouse and the other gives way: at 25 the
    // size stops at 20 and the light spans 5 to 25, centre 15; at -10 it spans -12 to -10, centre
    // -11.
    const struct {
        const char* name;
        double minSize, maxSize;
        int grabX, dragX;
        double size, origin; // after the drag
    } cases[] = {
        {"grow the right end", 2, 20, 5, 9, 14, 2},      {"shrink the left end", 2, 20, -5, -1, 6, 2},
        {"past the largest size", 2, 20, 5, 25, 20, 15}, {"past the smallest size", 2, 20, 5, -10, 2, -11},
        {"fixed size slides", 10, 10, -5, -8, 10, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Light light;
        auto resize = makeAction(light, c.minSize, c.maxSize);
        ASSERT_TRUE(resize.IsActionApplicable(view.at(c.grabX, 2)));
        resize.Reset(view.at(c.grabX, 2));
        resize.OnMouseMove(view.at(c.dragX, 3));
        EXPECT_NEAR(c.size, light.size, 1e-9);
        EXPECT_NEAR(c.origin, light.placement[3].x, 1e-9);
    }

    Light tiny;
    tiny.size = 4;
    auto resize = makeAction(tiny, 1, 100);
    // Size 4 puts the ends at 2 and -2, equally far from the mouse. Reset then takes the winning
    // end, and only that one is drawn active.
    EXPECT_EQ(1.0, resize.IsNearResizeHandle(view.at(0, 0))) << "both ends near: side +1 wins";
    resize.Reset(view.at(0, 0));
    resize.isActive = true;
    resize.Draw(view);
    EXPECT_EQ((std::vector<std::string>{"points 2,0 10 2 active", "points -2,0 10 2 inactive"}), view.drawn);
    EXPECT_FALSE(resize.GetExtents()->isValid);
}

} // namespace ToolActionsTests
