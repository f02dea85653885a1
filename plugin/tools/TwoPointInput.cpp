/*
 * Turns mouse moves, clicks and arrow keys into reported positions in two stages. The first click
 * only switches the state and starts the preview of the second point; the second click reports the
 * final position. secondPoint holds the pick as the host found it, and the lock is applied
 * afterwards in ConstrainedPoint, which the callback, the drawing and the extents share. After the
 * final report the state stays as it is until Reset.
 */
#include "TwoPointInput.h"

#include "api/IInputPoint.h"
#include "api/ISketchup.h"
#include "api/ISketchupFactory.h"
#include "api/IView.h"
#include "geometry/SketchupColors.h"
#include "localization/Localization.h"

#include <glm/geometric.hpp>

namespace Vistrel::Sketchup::Plugin::Tools {

namespace {

constexpr std::uint32_t UpArrow = 0xF700;
constexpr std::uint32_t LeftArrow = 0xF702;
constexpr std::uint32_t RightArrow = 0xF703;

} // namespace

TwoPointInput::TwoPointInput(SketchupApi::ISketchup& host, SketchupApi::ISketchupFactory& factory,
                             PositionSet positionSet)
    : firstPoint(factory.CreateInputPoint())
    , secondPoint(factory.CreateInputPoint())
    , sketchup(host)
    , onPositionSet(std::move(positionSet))
{
}

void TwoPointInput::Reset()
{
    // secondPoint keeps its old pick: it is not read in this state, and the next first click
    // clears it.
    firstPoint->Clear();
    state = PickingFirstPoint;
    axisLock = None;
}

glm::dvec3 TwoPointInput::ConstrainedPoint()
{
    const glm::dvec3 p0 = firstPoint->Position();
    const glm::dvec3 p1 = secondPoint->Position();
    switch (axisLock) {
    // With the first point at (10, 10, 50) and the pick at (40, 25, 0), the X lock gives (40, 10,
    // 50).
    case X:
        return {p1.x, p0.y, p0.z};
    case Y:
        return {p0.x, p1.y, p0.z};
    case Z:
        return {p0.x, p0.y, p1.z};
    default:
        return p1;
    }
}

void TwoPointInput::pickSecond(const ToolActions::ViewMouseInteraction& interaction)
{
    // A locked pick gets no reference point, since only its coordinate along the axis is used.
    secondPoint->Pick(interaction.view, interaction.x, interaction.y, axisLock == None ? firstPoint.get() : nullptr);
}

void TwoPointInput::OnMouseMove(const ToolActions::ViewMouseInteraction& interaction)
{
    if (state == PickingFirstPoint) {
        firstPoint->Pick(interaction.view, interaction.x, interaction.y, nullptr);
        onPositionSet(firstPoint->Position(), false);
        interaction.view.SetToolTip(firstPoint->ToolTip());
    } else {
        pickSecond(interaction);
        onPositionSet(ConstrainedPoint(), false);
        interaction.view.SetToolTip(secondPoint->ToolTip());
    }
    interaction.view.Invalidate();
}

void TwoPointInput::OnLeftButtonDown(const ToolActions::ViewMouseInteraction& interaction)
{
    if (state == PickingFirstPoint) {
        state = PickingSecondPoint;
        secondPoint->Clear();
        // Picks the second point at the click itself, so that drawing and extents have a position
        // before the next move.
        OnMouseMove(interaction);
        return;
    }
    pickSecond(interaction);
    const glm::dvec3 c = ConstrainedPoint();
    // The measurement is cleared first and the callback comes last, because its receiver may reset
    // this input.
    sketchup.SetVcbText("", "");
    onPositionSet(c, true);
}

void TwoPointInput::OnKeyDown(const ToolActions::ViewKeyInteraction& interaction)
{
    if (state != PickingSecondPoint) {
        return;
    }
    AxisLock axis = None;
    switch (interaction.key) {
    case RightArrow:
        axis = X;
        break;
    case LeftArrow:
        axis = Y;
        break;
    case UpArrow:
        axis = Z;
        break;
    default:
        return;
    }
    // The same arrow pressed again releases the lock. The last pick is evaluated anew, so the
    // position changes without a mouse move.
    axisLock = axisLock == axis ? None : axis;
    onPositionSet(ConstrainedPoint(), false);
    interaction.view.Invalidate();
}

void TwoPointInput::Draw(SketchupApi::IView& view)
{
    if (firstPoint->NeedsDisplay()) {
        firstPoint->Draw(view);
    }
    if (state != PickingSecondPoint) {
        return;
    }
    const glm::dvec3 p0 = firstPoint->Position();
    const glm::dvec3 c = ConstrainedPoint();
    view.SetColorFromLine(p0, c);
    view.SetLineStipple(SketchupApi::LineStipplePattern::Solid);
    view.SetLineWidth(axisLock != None ? 3 : 1);
    view.DrawLine(p0, c);
    if (secondPoint->NeedsDisplay()) {
        secondPoint->Draw(view);
    }
    const glm::dvec3 p1 = secondPoint->Position();
    // The two differ only when the lock has moved the pick; the dashed line then links the result
    // to the picked place.
    if (p1 != c) {
        view.SetDrawingColor(SketchupColors::Rgb(0, 0, 0));
        view.SetLineStipple(SketchupApi::LineStipplePattern::ShortDash);
        view.DrawLine(c, p1);
    }
    sketchup.SetVcbText(Localization::SketchUp::Objects_Place_Distance_Name(),
                        sketchup.FormatLength(glm::length(c - p0)));
}

std::unique_ptr<BoundingBox> TwoPointInput::GetExtents()
{
    auto box = std::make_unique<BoundingBox>();
    if (state == PickingSecondPoint) {
        box->Add(ConstrainedPoint());
        box->Add(firstPoint->Position());
        // The unlocked pick counts too, because the dashed line reaches it. While the first point
        // is picked the box is empty, not null.
        box->Add(secondPoint->Position());
    }
    return box;
}

} // namespace Vistrel::Sketchup::Plugin::Tools
