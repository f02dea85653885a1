#include "RectangularLightToolStrategy.h"

#include "ResizeAction.h"
#include "RotationAction.h"
#include "ToolUtils.h"

#include "api/IModel.h"
#include "api/ISketchup.h"
#include "api/IView.h"
#include "lights/SketchupRectangularLight.h"

namespace Vistrel::Sketchup::Plugin::Tools {

namespace {

constexpr double SmallestSide = 0.3937007874015748; // 1 cm in inches
constexpr double LargestSide = 118.11023622047244; // 3 m in inches

} // namespace

RectangularLightToolStrategy::RectangularLightToolStrategy(SketchupApi::ISketchup& sketchup,
                                                           SketchupApi::ISketchupFactory& factory,
                                                           const CustomLights::LightProxyGenerator& proxies)
    : GenericLightToolStrategy(proxies, sketchup, factory)
    , m_model(std::make_shared<TargetedToolModel>())
    , m_light(std::make_shared<Export::SketchupRectangularLight>())
{
    m_light->Luminosity = 1000.0;
    m_light->Width = m_light->Length = 7.874015748031497;
}

std::shared_ptr<Export::SketchupLight> RectangularLightToolStrategy::LightData() const
{
    return m_light;
}

void RectangularLightToolStrategy::SetLightData(std::shared_ptr<Export::SketchupLight> light)
{
    m_light = std::dynamic_pointer_cast<Export::SketchupRectangularLight>(light);
}

ToolActionList RectangularLightToolStrategy::CreateEditTools()
{
    auto actions = m_model->GetActions(m_sketchup, m_factory);
    const auto transformation = [this] { return m_model->GetCurrentTransformation(); };
    const auto placeAgain = [this](const glm::dmat4& m) {
        if (const auto model = m_sketchup.ActiveModel()) {
            m_model->InitializeFromTransformation(*model, m);
        }
    };
    actions.push_back(std::make_shared<ToolActions::ResizeAction>(
        transformation, [this] { return m_light->Length; }, glm::dvec3(0, 1, 0), SmallestSide, LargestSide,
        [this, placeAgain](const glm::dmat4& m, double size) {
            m_light->Length = size;
            placeAgain(m);
        }));
    actions.push_back(std::make_shared<ToolActions::ResizeAction>(
        transformation, [this] { return m_light->Width; }, glm::dvec3(1, 0, 0), SmallestSide, LargestSide,
        [this, placeAgain](const glm::dmat4& m, double size) {
            m_light->Width = size;
            placeAgain(m);
        }));
    actions.push_back(std::make_shared<ToolActions::RotationAction>(
        transformation, [this] { return glm::dvec3(0, m_light->Length < 15.0 ? 15.0 : m_light->Length / 4.0, 0); },
        [this] { return m_model->rollAngle; }, [this](double angle) { m_model->rollAngle = angle; }));
    return actions;
}

std::vector<glm::dvec3> RectangularLightToolStrategy::shapeBounds()
{
    return ToolUtils::CreateFrustumTriangles(m_light->Width, m_light->Length, targetDistance());
}

void RectangularLightToolStrategy::drawShape(SketchupApi::IView& view)
{
    const double d = targetDistance();
    const auto outline = transformed(ToolUtils::CreateFrustumPolyLine(m_light->Width, m_light->Length, d));
    view.SetLineStipple(SketchupApi::LineStipplePattern::DashDot);
    view.SetDrawingColor(HighlightEdgeColor());
    view.DrawPolyline(outline);
    const auto faces = transformed(ToolUtils::CreateFrustumTriangles(m_light->Width, m_light->Length, d));
    view.SetDrawingColor(HighlightColor());
    view.DrawTriangles(faces);
}

} // namespace Vistrel::Sketchup::Plugin::Tools
