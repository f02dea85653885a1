#include "ResizeAction.h"

#include "ToolUtils.h"

#include "api/IView.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

ResizeAction::ResizeAction(std::function<glm::dmat4()> getTransformation, std::function<double()> getSize,
                           glm::dvec3 axis, double minSize, double maxSize,
                           std::function<void(const glm::dmat4&, double)> setTransformationAndSize)
    : m_getTransformation(std::move(getTransformation))
    , m_getSize(std::move(getSize))
    , m_axis(axis)
    , m_minSize(minSize)
    , m_maxSize(maxSize)
    , m_setTransformationAndSize(std::move(setTransformationAndSize))
{
}

glm::dvec3 ResizeAction::GetHandleLocation(double side, std::optional<double> size) const
{
    const double s = size ? *size : m_getSize();
    return glm::dvec3(m_getTransformation() * glm::dvec4(m_axis * (s * side * 0.5), 1.0));
}

double ResizeAction::IsNearResizeHandle(const ViewMouseInteraction& interaction) const
{
    if (ToolUtils::IsNearPoint(interaction, GetHandleLocation(1.0))) {
        return 1.0;
    }
    if (ToolUtils::IsNearPoint(interaction, GetHandleLocation(-1.0))) {
        return -1.0;
    }
    return 0.0;
}

glm::dvec3 ResizeAction::CalculateVectorToMouseInputPoint(const ViewMouseInteraction& interaction) const
{
    const auto ray = interaction.view.PickRay(interaction.x, interaction.y);
    const glm::dvec3 a = GetHandleLocation(-grabbedSide);
    const glm::dvec3 b = GetHandleLocation(grabbedSide, 1.0);
    return ToolUtils::GetLotfusspunkt(ray, a, b) - a;
}

bool ResizeAction::IsActionApplicable(const ViewMouseInteraction& interaction)
{
    return IsNearResizeHandle(interaction) != 0.0;
}

void ResizeAction::Reset(const ViewMouseInteraction& interaction)
{
    grabbedSide = IsNearResizeHandle(interaction);
}

void ResizeAction::OnMouseMove(const ViewMouseInteraction& interaction)
{
    const double s0 = m_getSize();
    const glm::dmat4 m = m_getTransformation();
    const glm::dvec3 v = CalculateVectorToMouseInputPoint(interaction);
    const glm::dvec3 w(m * glm::dvec4(m_axis, 0.0));
    const double p = glm::dot(v, w) * grabbedSide;
    const double s = std::max(std::min(p, m_maxSize), m_minSize);
    const double shift = ((s - s0) * 0.5 + (p - s)) * grabbedSide;
    m_setTransformationAndSize(glm::translate(m, shift * m_axis), s);
    OnDataChanged();
}

void ResizeAction::Draw(SketchupApi::IView& view)
{
    for (const double side : {1.0, -1.0}) {
        view.DrawPoints(GetHandleLocation(side), HandlePointSize, SketchupApi::PointStyle{HandlePointStyle},
                        isActive && grabbedSide == side ? ActiveHandleColor() : InactiveHandleColor());
    }
}

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
