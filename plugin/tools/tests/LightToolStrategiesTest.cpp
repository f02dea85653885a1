// What the light tools know of each kind of light: the beam radius of a spot light at its target
// with the beam held between 16 and 90 degrees, the rectangular light's rotation handle and
// sizes, the IES light's refusal to be placed, extents and drawing, and the strategy picked for a
// light already in the host.
#include "ChangeRadiusAction.h"
#include "EditLightToolStrategyFactory.h"
#include "IesLightToolStrategy.h"
#include "RectangularLightToolStrategy.h"
#include "ResizeAction.h"
#include "RotationAction.h"
#include "SpotLightToolStrategy.h"
#include "TopView.h"

#include "RubyTestSupport.h"

#include "api/IComponentDefinition.h"
#include "api/IComponentInstance.h"
#include "api/IModel.h"
#include "lights/SketchupLightAttributesSerializer.h"
#include "lights/SketchupPointLight.h"
#include "lights/SketchupRectangularLight.h"
#include "lights/SketchupSpotLight.h"
#include "rubyimpl/Sketchup.h"
#include "rubyimpl/SketchupFactory.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace LightToolStrategiesTests {

using namespace Vistrel::Sketchup;
using namespace Vistrel::Sketchup::Plugin;
using namespace Vistrel::Sketchup::Plugin::Tools;
using Sketchup::Testing::Eval;

constexpr double Degree = 3.141592653589793 / 180.0;

// Each test gets its own host model, kept in the Ruby global $lit so that TearDown, a separate
// Eval, can close it. GoogleTest runs TearDown even after a failed ASSERT.
class LightToolStrategies : public testing::Test {
protected:
    void SetUp() override { Eval("$lit = Sketchup.new_model('Lit', '')"); }
    void TearDown() override { Eval("$lit.close"); }

    SketchupApi::RubyImpl::Sketchup host;
    SketchupApi::RubyImpl::SketchupFactory factory;
    CustomLights::LightProxyGenerator proxies;
    ToolTesting::TopView view;
};

TEST_F(LightToolStrategies, TheSpotBeamsRadiusAtTheTargetSetsItsAngleWithinLimits)
{
    SpotLightToolStrategy spot(host, factory, proxies);
    EXPECT_EQ("Vistrel.SpotLight", spot.NameForDefinition());
    EXPECT_FALSE(spot.GetExtents()) << "nothing to bound before a position";
    spot.Model()->position = glm::dvec3(0, 0, 100);
    spot.Model()->target = glm::dvec3(0, 0, 0);
    const auto actions = spot.CreateEditTools();
    ASSERT_EQ(3u, actions.size());
    // The cast to a reference throws std::bad_cast when the third action is of another kind, so
    // the order of the edit tools is checked as well.
    auto& radius = dynamic_cast<ToolActions::ChangeRadiusAction&>(*actions[2]);
    // The target is the origin, so the length of the handle's location is the radius itself: half
    // of a 60 degree beam over 100 inches gives about 57.7 inches, or 1.47 m.
    EXPECT_NEAR(std::tan(30 * Degree) * 100 * 0.0254, glm::length(radius.GetHandleLocation()) * 0.0254, 1e-9);

    const auto& light = dynamic_cast<Export::SketchupSpotLight&>(*spot.LightData());
    // The light is 100 inches, or 2.54 m, from its target. A radius of 0.1 m would need about 4.5
    // degrees and is held at 16, 10 m would need about 151 and is held at 90, and 1 m gives about
    // 43 degrees, within the limits.
    const struct {
        double metres, angle;
    } cases[] = {{0.1, 16 * Degree}, {10, 90 * Degree}, {1.0, 2 * std::atan2(1.0, 2.54)}};
    for (const auto& c : cases) {
        // A drag along the handle's line that ends at the given distance from the target.
        radius.OnMouseMove({view, 0, static_cast<int>(std::lround(-c.metres / 0.0254)), 0});
        // The mouse stands on whole pixels, one to an inch here: 1 m is 39.37 inches but the drag
        // ends at 39, about 0.006 rad off, hence the wide tolerance.
        EXPECT_NEAR(c.angle, light.BeamAngle, 1e-2) << c.metres;
    }

    const auto box = spot.GetExtents();
    ASSERT_TRUE(box && box->isValid);
    EXPECT_NEAR(0.0, box->min.z, 1e-9);
    EXPECT_NEAR(100.0, box->max.z, 1e-9) << "the cone from the light down to its target";
    spot.Draw(view);
    EXPECT_EQ("polyline 65", view.drawn.back()) << "the rim circle of 64 segments, closed";

    spot.SetLightData(std::make_shared<Export::SketchupRectangularLight>());
    EXPECT_FALSE(spot.LightData()) << "a spot strategy holds spot lights only";
}

TEST_F(LightToolStrategies, TheRectangularLightsHandlesFollowItsSize)
{
    RectangularLightToolStrategy rectangle(host, factory, proxies);
    auto& light = dynamic_cast<Export::SketchupRectangularLight&>(*rectangle.LightData());
    rectangle.Model()->position = glm::dvec3(0, 0, 0);
    rectangle.Model()->target = glm::dvec3(0, 0, -50);
    const auto actions = rectangle.CreateEditTools();
    ASSERT_EQ(5u, actions.size());
    auto& rotation = dynamic_cast<ToolActions::RotationAction&>(*actions[4]);
    // The length is changed in place, and the action created earlier must follow it. The handle
    // stands 10 beyond the end of the short light, 5 + 10 = 15, and 10 inside the end of the long
    // one, 20 - 10 = 10.
    light.Length = 10;
    EXPECT_NEAR(15.0, std::fabs(rotation.GetHandleLocation().y), 1e-9);
    light.Length = 40;
    EXPECT_NEAR(10.0, std::fabs(rotation.GetHandleLocation().y), 1e-9);

    auto& length = dynamic_cast<ToolActions::ResizeAction&>(*actions[2]);
    const glm::dvec3 end = length.GetHandleLocation(1.0);
    // Reset takes hold of the end under the mouse, so it has to come before the move.
    length.Reset({view, static_cast<int>(std::lround(end.x)), static_cast<int>(std::lround(end.y)), 0});
    // Scaling both coordinates by 100 keeps the drag on the light's axis whichever way it lies,
    // and takes the end from 20 to about 2000 inches, far past the limit of 3 / 0.0254 = 118.11.
    length.OnMouseMove(
        {view, static_cast<int>(std::lround(end.x * 100)), static_cast<int>(std::lround(end.y * 100)), 0});
    EXPECT_NEAR(118.11023622047244, light.Length, 1e-9) << "held at 3 m";
    EXPECT_TRUE(rectangle.GetExtents()->isValid);
    EXPECT_EQ("Vistrel.RectangularLight", rectangle.NameForDefinition());
    EXPECT_EQ(2u, rectangle.CreatePlacementTools().size());
}

TEST_F(LightToolStrategies, IesLightsAreEditedButNeverPlaced)
{
    IesLightToolStrategy ies(host, factory, proxies);
    try {
        ies.CreatePlacementTools();
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("NotSupportedException", e.what());
    }
    EXPECT_FALSE(ies.GetExtents());
    ies.Model()->position = glm::dvec3(0, 0, 0);
    ies.Model()->target = glm::dvec3(0, 0, -300);
    // A proxy reaches only 6 at 1000 lm, so a low side at -300 has to come from including the
    // target.
    const auto box = ies.GetExtents();
    ASSERT_TRUE(box && box->isValid);
    EXPECT_NEAR(-300, box->min.z, 1e-9) << "grown to the target";
    EXPECT_EQ(3u, ies.CreateEditTools().size());
}

TEST_F(LightToolStrategies, TheFactoryPicksTheStrategyOfALightInTheHost)
{
    const auto model = host.ActiveModel();
    std::ostringstream report;
    Export::SketchupLightAttributesSerializer attributes(report);
    EditLightToolStrategyFactory strategies(host, factory, proxies, attributes);

    // Without a light the definition gets no light attributes and stands for an ordinary
    // component. The translation is the position that the strategy must read back from the
    // instance.
    const auto place = [&](const char* name, std::shared_ptr<Export::SketchupLight> light) {
        auto definition = model->CreateDefinition(name);
        if (light) {
            attributes.WriteTo(*definition, light);
        }
        return model->CreateInstance(definition, glm::translate(glm::dmat4(1.0), glm::dvec3(1, 2, 3)));
    };
    const auto spot = place("Vistrel.SpotLight", std::make_shared<Export::SketchupSpotLight>());
    const auto strategy = strategies.GetStrategy(*spot);
    EXPECT_EQ("Vistrel.SpotLight", strategy->NameForDefinition());
    EXPECT_EQ(glm::dvec3(1, 2, 3), *strategy->Model()->position);
    // The target is put 100 along +z from the position: 3 + 100 = 103.
    EXPECT_EQ(glm::dvec3(1, 2, 103), *strategy->Model()->target) << "nothing in the way";

    // The point light has attributes but no strategy, and the box has no light at all; both must
    // end in the same exception.
    for (const auto& other : {place("Point", std::make_shared<Export::SketchupPointLight>()), place("Box", nullptr)}) {
        try {
            strategies.GetStrategy(*other);
            ADD_FAILURE();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ("NotSupportedException()", e.what());
        }
    }
}

} // namespace LightToolStrategiesTests
