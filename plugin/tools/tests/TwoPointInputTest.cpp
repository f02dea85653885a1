// Picking a light's points the host's way: a first point, then a second one relative to it that
// the arrow keys lock to a model axis, with the rubber band and the distance shown in the host;
// and the model of a light with a position and a target that builds its transformation.
#include "MovePointAction.h"
#include "TargetedToolModel.h"
#include "TopView.h"
#include "TwoPointInput.h"

#include "RubyTestSupport.h"

#include "api/IModel.h"
#include "api/IView.h"
#include "localization/ResourceManager.h"
#include "rubyimpl/Sketchup.h"
#include "rubyimpl/SketchupFactory.h"

#include <TestEnvironment.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace TwoPointInputTests {

using namespace Vistrel;
using namespace Vistrel::Sketchup;
using namespace Vistrel::Sketchup::Plugin::Tools;
using Sketchup::Testing::Eval;
using Sketchup::Testing::EvalLong;
using Sketchup::Testing::EvalString;

void expectNear(const glm::dvec3& expected, const glm::dvec3& actual, double tolerance = 1e-9)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

class TwoPointInputInHost : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Localization::ResourceManager::InitializeWithLanguage(
            (vistrel::testing::sourceDir() / "plugin/data/vistrel_plugin/Localization").string(), "en-US");
    }
    void SetUp() override
    {
        Eval("$site = Sketchup.new_model('Site', ''); Sketchup.status_texts.clear");
        model = host.ActiveModel();
        view = model->ActiveView();
    }
    void TearDown() override { Eval("$site.close"); }

    // Where the host's own input point lands for this pixel.
    glm::dvec3 groundAt(int x, int y)
    {
        const std::string xyz =
            EvalString("ip = Sketchup::InputPoint.new; ip.pick($site.active_view, " + std::to_string(x) + ", "
                       + std::to_string(y) + "); ip.position.to_a.map { |v| v.round(9) }.join(' ')");
        glm::dvec3 p;
        std::sscanf(xyz.c_str(), "%lf %lf %lf", &p.x, &p.y, &p.z);
        return p;
    }
    ToolActions::ViewMouseInteraction at(int x, int y) { return {*view, x, y, 0}; }
    ToolActions::ViewKeyInteraction key(std::uint32_t code) { return {*view, code, 1, 0}; }

    SketchupApi::RubyImpl::Sketchup host;
    SketchupApi::RubyImpl::SketchupFactory factory;
    std::shared_ptr<SketchupApi::IModel> model;
    std::shared_ptr<SketchupApi::IView> view;
    std::vector<std::pair<glm::dvec3, bool>> reported;
    TwoPointInput input{host, factory,
                        [this](const glm::dvec3& p, bool isFinal) { reported.emplace_back(p, isFinal); }};
};

TEST_F(TwoPointInputInHost, ArrowKeysLockTheSecondPointToOneModelAxis)
{
    input.OnKeyDown(key(0xF703));
    EXPECT_EQ(TwoPointInput::None, input.axisLock) << "no lock before the first click";
    input.OnMouseMove(at(500, 500));
    const glm::dvec3 p0 = groundAt(500, 500);
    ASSERT_EQ(1u, reported.size());
    expectNear(p0, reported.back().first);
    input.OnLeftButtonDown(at(500, 500));
    EXPECT_EQ(TwoPointInput::PickingSecondPoint, input.state);

    input.OnMouseMove(at(800, 300));
    const glm::dvec3 p1 = groundAt(800, 300);
    expectNear(p1, reported.back().first);

    const struct {
        std::uint32_t key;
        TwoPointInput::AxisLock lock;
        glm::dvec3 constrained;
    } presses[] = {
        {0xF703, TwoPointInput::X, {p1.x, p0.y, p0.z}},
        {0xF703, TwoPointInput::None, p1},
        {0xF703, TwoPointInput::X, {p1.x, p0.y, p0.z}},
        {0xF702, TwoPointInput::Y, {p0.x, p1.y, p0.z}},
        {0xF701, TwoPointInput::Y, {p0.x, p1.y, p0.z}},
        {0xF700, TwoPointInput::Z, {p0.x, p0.y, p1.z}},
        {0xF700, TwoPointInput::None, p1},
    };
    for (const auto& press : presses) {
        const auto before = reported.size();
        input.OnKeyDown(key(press.key));
        EXPECT_EQ(press.lock, input.axisLock) << std::hex << press.key;
        expectNear(press.constrained, reported.back().first);
        EXPECT_EQ(press.key == 0xF701 ? before : before + 1, reported.size()) << "the down arrow does nothing";
    }

    // Locked: a wide band and a black dashed line to the point under the cursor.
    input.OnKeyDown(key(0xF702));
    Eval("$site.active_view.drawn.clear");
    input.Draw(*view);
    EXPECT_EQ(2, EvalLong("$site.active_view.drawn.count { |d| d[0] == :draw_lines }"));
    EXPECT_EQ(3, EvalLong("$site.active_view.line_width"));
    const double distance = std::fabs(p1.y - p0.y);
    EXPECT_EQ(host.FormatLength(distance), EvalString("Sketchup.status_texts.last[0]"));
    EXPECT_EQ("Distance", EvalString("Sketchup.status_texts[-2][0]"));
    const auto box = input.GetExtents();
    ASSERT_TRUE(box->isValid);
    expectNear(glm::min(p0, p1), box->min);

    input.OnKeyDown(key(0xF702));
    Eval("$site.active_view.drawn.clear");
    input.Draw(*view);
    EXPECT_EQ(1, EvalLong("$site.active_view.drawn.count { |d| d[0] == :draw_lines }"));
    EXPECT_EQ(1, EvalLong("$site.active_view.line_width"));

    input.OnLeftButtonDown(at(800, 300));
    EXPECT_TRUE(reported.back().second) << "the final click";
    expectNear(p1, reported.back().first);
    EXPECT_EQ("", EvalString("Sketchup.status_texts.last[0]")) << "the measurement box is emptied";
}

TEST_F(TwoPointInputInHost, AMovePointActionFollowsThreeClicksAndFinishes)
{
    std::optional<glm::dvec3> point = glm::dvec3(40, 60, 0);
    auto action = std::make_shared<ToolActions::MovePointAction>(
        host, factory, [&] { return point; }, [&](const glm::dvec3& p) { point = p; });
    ToolTesting::TopView top;
    EXPECT_TRUE(action->IsActionApplicable({top, 43, 57, 0}));
    EXPECT_FALSE(action->GetExtents()) << "no extents while inactive";
    int finished = 0;
    XSystem::EventHandler<XSystem::EventArgs>::Listener onFinished = [&](XSystem::EventArgs&) { ++finished; };
    action->Finished.AddListener(&onFinished);

    action->isActive = true;
    action->Reset(at(500, 500));
    action->OnMouseMove(at(500, 500));
    expectNear(groundAt(500, 500), *point);
    action->OnLeftButtonDown(at(500, 500));
    action->OnMouseMove(at(700, 450));
    expectNear(groundAt(700, 450), *point);
    EXPECT_EQ(0, finished);
    action->OnLeftButtonDown(at(650, 450));
    expectNear(groundAt(650, 450), *point);
    EXPECT_EQ(1, finished);

    point.reset();
    EXPECT_FALSE(action->IsActionApplicable({top, 0, 0, 0})) << "a point without a place has no handle";
}

TEST_F(TwoPointInputInHost, TheTargetedModelAimsTheLightAndKeepsItsOrientation)
{
    TargetedToolModel placing;
    EXPECT_EQ(glm::dmat4(1.0), placing.GetCurrentTransformation());
    placing.position = glm::dvec3(10, 20, 30);
    glm::dmat4 m = placing.GetCurrentTransformation();
    expectNear({0, 0, -1}, glm::normalize(glm::dvec3(m * glm::dvec4(0, 0, 1, 0))));
    expectNear({10, 20, 30}, glm::dvec3(m[3]));
    placing.target = glm::dvec3(10, 120, 30);
    m = placing.GetCurrentTransformation();
    expectNear({0, 1, 0}, glm::normalize(glm::dvec3(m * glm::dvec4(0, 0, 1, 0))));

    // Editing a placed light with nothing in its way: the target 100 units along its axis.
    TargetedToolModel editing;
    const glm::dmat4 placed = glm::scale(glm::translate(glm::dmat4(1.0), glm::dvec3(5, 5, 50)), glm::dvec3(2));
    editing.InitializeFromTransformation(*model, placed);
    expectNear({5, 5, 50}, *editing.position);
    expectNear({5, 5, 250}, *editing.target); // the axis carries the light's scale
    EXPECT_EQ(placed, editing.GetCurrentTransformation());

    // Moved: only translated while it still points at the target.
    editing.position = glm::dvec3(5, 5, 60);
    m = editing.GetCurrentTransformation();
    expectNear({5, 5, 60}, glm::dvec3(m[3]));
    expectNear(glm::dvec3(placed[0]), glm::dvec3(m[0]));

    // Aimed sideways: the smallest turn, the scale kept; a roll turns about the new axis.
    editing.position = glm::dvec3(0, 0, 0);
    editing.target = glm::dvec3(100, 0, 0);
    m = editing.GetCurrentTransformation();
    expectNear({2, 0, 0}, glm::dvec3(m * glm::dvec4(0, 0, 1, 0)));
    expectNear({0, 2, 0}, glm::dvec3(m * glm::dvec4(0, 1, 0, 0)));
    editing.rollAngle = 3.141592653589793 / 2;
    m = editing.GetCurrentTransformation();
    expectNear({2, 0, 0}, glm::dvec3(m * glm::dvec4(0, 0, 1, 0)));
    expectNear({0, 0, 2}, glm::dvec3(m * glm::dvec4(0, 1, 0, 0)));

    // The floor under a light ends its axis.
    Eval("$site.entities.add_face([-500, -500, 0], [500, -500, 0], [500, 500, 0], [-500, 500, 0])");
    TargetedToolModel aimed;
    aimed.InitializeFromTransformation(*model, glm::rotate(glm::translate(glm::dmat4(1.0), glm::dvec3(0, 0, 80)),
                                                           3.141592653589793, glm::dvec3(1, 0, 0)));
    expectNear({0, 0, 0}, *aimed.target, 1e-6);

    const auto actions = aimed.GetActions(host, factory);
    ASSERT_EQ(2u, actions.size());
    ToolTesting::TopView top;
    EXPECT_TRUE(actions[0]->IsActionApplicable({top, 0, 0, 0})) << "the position's handle at (0, 0, 80)";
}

} // namespace TwoPointInputTests
