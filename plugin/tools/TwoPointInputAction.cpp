/*
 * Forwards the tool's events to the two-point input, which hands each position back to the derived
 * class through the callback. The input calls back only from mouse and key events, so
 * OnPositionSet is not reached during construction.
 */
#include "TwoPointInputAction.h"

namespace Vistrel::Sketchup::Plugin::Tools::ToolActions {

TwoPointInputAction::TwoPointInputAction(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory)
    : input(sketchup, factory, [this](const glm::dvec3& position, bool isFinal) { OnPositionSet(position, isFinal); })
{
}

void TwoPointInputAction::Reset(const ViewMouseInteraction&)
{
    input.Reset();
}

void TwoPointInputAction::OnKeyDown(const ViewKeyInteraction& interaction)
{
    input.OnKeyDown(interaction);
}

void TwoPointInputAction::OnLeftButtonDown(const ViewMouseInteraction& interaction)
{
    input.OnLeftButtonDown(interaction);
}

void TwoPointInputAction::OnMouseMove(const ViewMouseInteraction& interaction)
{
    input.OnMouseMove(interaction);
}

void TwoPointInputAction::DrawBeforeGeometry(SketchupApi::IView& view)
{
    // ToolBase draws idle actions as well, so an input that is not running has to be skipped here.
    if (isActive) {
        input.Draw(view);
    }
}

std::unique_ptr<BoundingBox> TwoPointInputAction::GetExtents()
{
    return isActive ? input.GetExtents() : nullptr;
}

} // namespace Vistrel::Sketchup::Plugin::Tools::ToolActions
