#pragma once

// Changes a radius measured in a plane (a spot light's cone at its target): the handle sits on
// the circle, a drag sets the radius to the distance from the centre along the handle's line.
// Radii are metres; the model is in inches.

#include "ToolAction.h"

#include <glm/vec3.hpp>

#include <functional>
#include <optional>

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

class ChangeRadiusAction final : public HandleAction {
public:
    ChangeRadiusAction(std::function<double()> getRadius, std::function<void(double)> setRadius,
                       std::function<glm::dvec3()> getCenter, std::function<glm::dvec3()> getNormal);

    // The handle on the circle of the given radius, else of the current one.
    glm::dvec3 GetHandleLocation(std::optional<double> radius = std::nullopt) const;

    bool IsActionApplicable(const ViewMouseInteraction& interaction) override;
    void OnMouseMove(const ViewMouseInteraction& interaction) override;
    void Draw(SketchupApi::IView& view) override;

private:
    std::function<double()> m_getRadius;
    std::function<void(double)> m_setRadius;
    std::function<glm::dvec3()> m_getCenter;
    std::function<glm::dvec3()> m_getNormal;
};

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
