#pragma once

// Turns a light about itself by horizontal mouse motion (0.0075 radians per pixel, leftwards
// positive); the handle sits at an offset in the light's own frame, joined to the light by a
// dash-dot guide line.

#include "ToolAction.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <vector>

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

class RotationAction final : public HandleAction {
public:
    RotationAction(std::function<glm::dmat4()> getTransformation, std::function<glm::dvec3()> getHandleOffset,
                   std::function<double()> getAngle, std::function<void(double)> setAngle);

    glm::dvec3 GetHandleLocation() const;

    bool IsActionApplicable(const ViewMouseInteraction& interaction) override;
    void Reset(const ViewMouseInteraction& interaction) override;
    void OnMouseMove(const ViewMouseInteraction& interaction) override;
    void DrawBeforeGeometry(SketchupApi::IView& view) override;
    void Draw(SketchupApi::IView& view) override;

    double startAngle = 0.0;
    glm::ivec2 startMouse{0, 0};
    glm::ivec2 currentMouse{0, 0};
    std::vector<glm::dvec2> icon;

private:
    std::function<glm::dmat4()> m_getTransformation;
    std::function<glm::dvec3()> m_getHandleOffset;
    std::function<double()> m_getAngle;
    std::function<void(double)> m_setAngle;
};

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
