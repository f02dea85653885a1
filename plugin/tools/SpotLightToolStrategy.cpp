#include "SpotLightToolStrategy.h"

#include "ChangeRadiusAction.h"
#include "ToolUtils.h"

#include "api/IView.h"
#include "lights/SketchupSpotLight.h"

#include <algorithm>
#include <cmath>

namespace Vistrel::Sketchup::Plugin::Tools {

namespace {

constexpr double MetresPerInch = 0.0254;
constexpr double NarrowestBeam = 0.2792526803190927; // 16 degrees
constexpr double WidestBeam = 1.5707963267948966; // 90 degrees

} // namespace

SpotLightToolStrategy::SpotLightToolStrategy(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory,
                                             const CustomLights::LightProxyGenerator& proxies)
    : GenericLightToolStrategy(proxies, sketchup, factory)
    , m_light(std::make_shared<Export::SketchupSpotLight>())
    , m_model(std::make_shared<TargetedToolModel>())
{
    m_light->Luminosity = 1000.0;
    m_light->BeamAngle = 1.0471975511965976;
}

std::shared_ptr<Export::SketchupLight> SpotLightToolStrategy::LightData() const
{
    return m_light;
}

void SpotLightToolStrategy::SetLightData(std::shared_ptr<Export::SketchupLight> light)
{
    m_light = std::dynamic_pointer_cast<Export::SketchupSpotLight>(light);
}

ToolActionList SpotLightToolStrategy::CreateEditTools()
{
    auto actions = m_model->GetActions(m_sketchup, m_factory);
    actions.push_back(std::make_shared<ToolActions::ChangeRadiusAction>(
        [this] { return std::tan(m_light->BeamAngle * 0.5) * targetDistance() * MetresPerInch; },
        [this](double r) {
            m_light->BeamAngle =
                std::clamp(2.0 * std::atan2(r, targetDistance() * MetresPerInch), NarrowestBeam, WidestBeam);
        },
        [this] { return *m_model->target; }, [this] { return *m_model->target - *m_model->position; }));
    return actions;
}

std::vector<glm::dvec3> SpotLightToolStrategy::beamFan()
{
    const double d = targetDistance();
    return ToolUtils::CreateConeTriangleFan(d, std::tan(m_light->BeamAngle * 0.5) * d, 64);
}

std::vector<glm::dvec3> SpotLightToolStrategy::shapeBounds()
{
    return beamFan();
}

void SpotLightToolStrategy::drawShape(SketchupApi::IView& view)
{
    const auto fan = transformed(beamFan());
    view.SetDrawingColor(HighlightColor());
    view.DrawTriangleFan(fan);
    view.SetDrawingColor(HighlightEdgeColor());
    view.DrawPolyline(std::vector<glm::dvec3>(fan.begin() + 1, fan.end()));
}

} // namespace Vistrel::Sketchup::Plugin::Tools
