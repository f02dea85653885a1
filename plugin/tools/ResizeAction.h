#pragma once

// Changes a light's size along one axis of its own frame by dragging either end while the other
// stays put; past the limits the size stays at the limit and the light slides with the mouse.

#include "ToolAction.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <optional>

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

class ResizeAction final : public HandleAction {
public:
    ResizeAction(std::function<glm::dmat4()> getTransformation, std::function<double()> getSize, glm::dvec3 axis,
                 double minSize, double maxSize,
                 std::function<void(const glm::dmat4&, double)> setTransformationAndSize);

    // The end of side +1 or -1 at the given size, else at the current one.
    glm::dvec3 GetHandleLocation(double side, std::optional<double> size = std::nullopt) const;
    // +1 or -1 for the end within reach of the mouse (+1 first), else 0.
    double IsNearResizeHandle(const ViewMouseInteraction& interaction) const;
    // From the fixed end to the mouse's closest point on the axis.
    glm::dvec3 CalculateVectorToMouseInputPoint(const ViewMouseInteraction& interaction) const;

    bool IsActionApplicable(const ViewMouseInteraction& interaction) override;
    void Reset(const ViewMouseInteraction& interaction) override;
    void OnMouseMove(const ViewMouseInteraction& interaction) override;
    void Draw(SketchupApi::IView& view) override;

    double grabbedSide = 0.0;

private:
    std::function<glm::dmat4()> m_getTransformation;
    std::function<double()> m_getSize;
    glm::dvec3 m_axis;
    double m_minSize;
    double m_maxSize;
    std::function<void(const glm::dmat4&, double)> m_setTransformationAndSize;
};

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
