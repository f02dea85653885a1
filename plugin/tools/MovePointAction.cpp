#include "MovePointAction.h"

#include "ToolUtils.h"

#include "api/IView.h"

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

MovePointAction::MovePointAction(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory,
                                 std::function<std::optional<glm::dvec3>()> getPoint,
                                 std::function<void(const glm::dvec3&)> setPoint)
    : TwoPointInputAction(sketchup, factory)
    , m_getPoint(std::move(getPoint))
    , m_setPoint(std::move(setPoint))
{
}

bool MovePointAction::IsActionApplicable(const ViewMouseInteraction& interaction)
{
    const auto point = m_getPoint();
    return point && ToolUtils::IsNearPoint(interaction, *point);
}

void MovePointAction::Draw(SketchupApi::IView& view)
{
    if (const auto point = m_getPoint()) {
        view.DrawPoints(*point, HandlePointSize, SketchupApi::PointStyle{HandlePointStyle},
                        isActive ? ActiveHandleColor() : InactiveHandleColor());
    }
}

void MovePointAction::OnPositionSet(const glm::dvec3& position, bool isFinal)
{
    m_setPoint(position);
    OnDataChanged();
    if (isFinal) {
        OnFinished();
    }
}

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
