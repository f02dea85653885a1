/*
 * Edits an existing IES light through its model's point actions plus a roll, and shows it as a
 * proxy at every stage. Unlike the base class, it never switches to a shape of its own once a
 * target is set.
 */
#include "IesLightToolStrategy.h"

#include "RotationAction.h"

#include "lights/SketchupLight.h"

#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::Tools {

IesLightToolStrategy::IesLightToolStrategy(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory,
                                           const CustomLights::LightProxyGenerator& proxies)
    : GenericLightToolStrategy(proxies, sketchup, factory)
    , m_light(std::make_shared<Export::SketchupLight>())
    , m_model(std::make_shared<TargetedToolModel>())
{
    // Gives the placeholder light a usable size until SetLightData replaces it: its proxy is a
    // sphere of radius 2 * log10(1000) = 6.
    m_light->Luminosity = 1000.0;
}

ToolActionList IesLightToolStrategy::CreatePlacementTools()
{
    throw std::runtime_error("NotSupportedException");
}

ToolActionList IesLightToolStrategy::CreateEditTools()
{
    auto actions = m_model->GetActions(m_sketchup, m_factory);
    // The callbacks capture this and read m_model when called, so the actions must not outlive the
    // strategy.
    actions.push_back(std::make_shared<ToolActions::RotationAction>(
        [this] { return m_model->GetCurrentTransformation(); }, [] { return glm::dvec3(15, 0, 0); },
        [this] { return m_model->rollAngle; }, [this](double angle) { m_model->rollAngle = angle; }));
    return actions;
}

std::unique_ptr<BoundingBox> IesLightToolStrategy::GetExtents()
{
    if (!m_model->position) {
        return nullptr;
    }
    auto box = GetProxyExtents();
    // The box is already moved into place, so the target is added as it stands and the line's end
    // lies inside.
    if (box && m_model->target) {
        box->Add(*m_model->target);
    }
    return box;
}

void IesLightToolStrategy::Draw(SketchupApi::IView& view)
{
    if (!m_model->position) {
        return;
    }
    if (m_model->target) {
        drawTargetLine(view);
    }
    DrawProxy(view);
}

} // namespace Vistrel::Sketchup::Plugin::Tools
