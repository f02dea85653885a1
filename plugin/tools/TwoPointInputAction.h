#pragma once

// A tool action driven by the two-point input: the positions it picks go to OnPositionSet.

#include "ToolAction.h"
#include "TwoPointInput.h"

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

class TwoPointInputAction : public ToolAction {
public:
    TwoPointInputAction(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory);

    void Reset(const ViewMouseInteraction& interaction) override;
    void OnKeyDown(const ViewKeyInteraction& interaction) override;
    void OnLeftButtonDown(const ViewMouseInteraction& interaction) override;
    void OnMouseMove(const ViewMouseInteraction& interaction) override;
    // The input's rubber band and markers, while active.
    void DrawBeforeGeometry(SketchupApi::IView& view) override;
    // The input's extents while active, else none.
    std::unique_ptr<BoundingBox> GetExtents() override;
    virtual void OnPositionSet(const glm::dvec3& position, bool isFinal) = 0;

    TwoPointInput input;

protected:
    ~TwoPointInputAction() = default;
};

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
