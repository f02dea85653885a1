#pragma once

// Picks a point the host's way: a first point with the host's inference and tooltips, then a
// second point relative to it that the arrow keys lock to one model axis, with a rubber band in
// the axis colour and the distance in the host's measurement box. Every position it finds is
// reported through the callback; the final click reports isFinal. Main thread only.

#include "BoundingBox.h"
#include "ViewInteractions.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class IInputPoint;
class ISketchup;
class ISketchupFactory;
class IView;
} // namespace Vistrel::Sketchup::SketchupApi

namespace Vistrel::Sketchup::Plugin::Tools {

class TwoPointInput {
public:
    enum State : std::int32_t { PickingFirstPoint = 0, PickingSecondPoint = 1 };
    enum AxisLock : std::int32_t { None = 0, X = 1, Y = 2, Z = 3 };
    using PositionSet = std::function<void(const glm::dvec3& position, bool isFinal)>;

    TwoPointInput(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory, PositionSet onPositionSet);

    void OnKeyDown(const ToolActions::ViewKeyInteraction& interaction);
    void OnLeftButtonDown(const ToolActions::ViewMouseInteraction& interaction);
    void OnMouseMove(const ToolActions::ViewMouseInteraction& interaction);
    void Draw(SketchupApi::IView& view);
    std::unique_ptr<BoundingBox> GetExtents();
    // Back to picking the first point, without a lock.
    void Reset();

    // The second point held to the locked axis through the first one.
    glm::dvec3 ConstrainedPoint();

    std::shared_ptr<SketchupApi::IInputPoint> firstPoint;
    std::shared_ptr<SketchupApi::IInputPoint> secondPoint;
    SketchupApi::ISketchup& sketchup;
    PositionSet onPositionSet;
    State state = PickingFirstPoint;
    AxisLock axisLock = None;

private:
    void pickSecond(const ToolActions::ViewMouseInteraction& interaction);
};

} // namespace Vistrel::Sketchup::Plugin::Tools
