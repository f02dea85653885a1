#pragma once

// The model of a light with a position and a target (a spot light): builds the light's
// transformation from them, from the transformation it had when editing began and from a roll
// about its axis, and offers the two actions that move the position and the target. The light
// shines along its own z axis. The actions refer to the model, which must outlive them.

#include "ToolAction.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace Vistrel::Sketchup::SketchupApi {
class IModel;
class ISketchup;
class ISketchupFactory;
} // namespace Vistrel::Sketchup::SketchupApi

namespace Vistrel::Sketchup::Plugin::Tools {

class TargetedToolModel {
public:
    virtual ~TargetedToolModel() = default;

    virtual glm::dmat4 GetCurrentTransformation();
    // Starts editing a placed light: its position, its target where its axis meets the model.
    virtual void InitializeFromTransformation(const SketchupApi::IModel& model, const glm::dmat4& transformation);
    // Moves the position, then the target.
    std::vector<std::shared_ptr<ToolActions::ToolAction>> GetActions(SketchupApi::ISketchup& sketchup,
                                                                     SketchupApi::ISketchupFactory& factory);

    std::optional<glm::dmat4> initialTransformation;
    std::optional<glm::dvec3> position;
    std::optional<glm::dvec3> target;
    double rollAngle = 0.0;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
