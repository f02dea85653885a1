#include "RotationAction.h"

#include "ToolUtils.h"

#include "api/IView.h"

#include <cmath>

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

namespace {

constexpr double RadiansPerPixel = static_cast<double>(0.0075f);
constexpr double TwoPi = 6.283185307179586;

} // namespace

RotationAction::RotationAction(std::function<glm::dmat4()> getTransformation,
                               std::function<glm::dvec3()> getHandleOffset, std::function<double()> getAngle,
                               std::function<void(double)> setAngle)
    : icon(ToolUtils::CreateEastWestScrollIcon())
    , m_getTransformation(std::move(getTransformation))
    , m_getHandleOffset(std::move(getHandleOffset))
    , m_getAngle(std::move(getAngle))
    , m_setAngle(std::move(setAngle))
{
}

glm::dvec3 RotationAction::GetHandleLocation() const
{
    return glm::dvec3(m_getTransformation() * glm::dvec4(m_getHandleOffset(), 1.0));
}

bool RotationAction::IsActionApplicable(const ViewMouseInteraction& interaction)
{
    return ToolUtils::IsNearPoint(interaction, GetHandleLocation());
}

void RotationAction::Reset(const ViewMouseInteraction& interaction)
{
    startMouse = currentMouse = {interaction.x, interaction.y};
    startAngle = m_getAngle();
}

void RotationAction::OnMouseMove(const ViewMouseInteraction& interaction)
{
    currentMouse = {interaction.x, interaction.y};
    m_setAngle(std::fmod((startMouse.x - interaction.x) * RadiansPerPixel + startAngle, TwoPi));
    OnDataChanged();
}

void RotationAction::DrawBeforeGeometry(SketchupApi::IView& view)
{
    view.SetLineStipple(SketchupApi::LineStipplePattern::DashDot);
    view.SetDrawingColor(HighlightEdgeColor());
    view.DrawPolyline({glm::dvec3(m_getTransformation()[3]), GetHandleLocation()});
}

void RotationAction::Draw(SketchupApi::IView& view)
{
    view.SetLineStipple(SketchupApi::LineStipplePattern::Solid);
    view.DrawPoints(GetHandleLocation(), HandlePointSize, SketchupApi::PointStyle{HandlePointStyle},
                    isActive ? ActiveHandleColor() : InactiveRotationHandleColor());
    if (isActive) {
        view.SetDrawingColor(ActiveHandleColor());
        view.DrawIcon(icon, currentMouse.x, currentMouse.y);
    }
}

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
