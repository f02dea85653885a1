#pragma once

// Moves one point of a light (its position or its target) with the two-point input; its handle
// is drawn where the point is.

#include "TwoPointInputAction.h"

#include <functional>
#include <optional>

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

class MovePointAction final : public TwoPointInputAction {
public:
    MovePointAction(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory,
                    std::function<std::optional<glm::dvec3>()> getPoint,
                    std::function<void(const glm::dvec3&)> setPoint);

    bool IsActionApplicable(const ViewMouseInteraction& interaction) override;
    void Draw(SketchupApi::IView& view) override;
    void OnPositionSet(const glm::dvec3& position, bool isFinal) override;

private:
    std::function<std::optional<glm::dvec3>()> m_getPoint;
    std::function<void(const glm::dvec3&)> m_setPoint;
};

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
