/*
 * Reduces an entry number and a scroll position to one signed distance from the centre and shapes
 * the thumbnail from that distance alone. TryConvert refuses a value or parameter of the wrong
 * boxed type, then hands the distance to the Calculate of the concrete converter, which creates
 * the result object. The curves are static, so the wrap count is the one stored setting that
 * changes a result.
 */
#include "rl/gui/noesis/ViewPositionConverter.h"

#include "rl/gui/kit/MatrixTransform.h"

#include <cmath>

namespace vistrel::renderer::rl::gui::noesis {

using Noesis::BaseComponent;
using Noesis::Ptr;

float ViewPositionConverter::RelativePosition(int entry, float scrollPosition) const
{
    float p = float(entry) - scrollPosition;
    if (m_wrapCount >= 4) {
        const float n = float(m_wrapCount);
        // fmod keeps the sign of p and leaves it between -n and n, so one shift by n is enough to
        // get the shorter way round. With 5 entries, entry 4 at scroll 0 gives 4, which is over
        // 2.5 and becomes -1.
        p = std::fmod(p, n);
        if (p > n / 2) {
            p -= n;
        }
        if (-p > n / 2) {
            p += n;
        }
    }
    return p;
}

bool ViewPositionConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent* parameter,
                                       Ptr<BaseComponent>& result)
{
    if (!Noesis::Boxing::CanUnbox<int>(parameter) || !Noesis::Boxing::CanUnbox<float>(value)) {
        return false;
    }
    Calculate(RelativePosition(Noesis::Boxing::Unbox<int>(parameter), Noesis::Boxing::Unbox<float>(value)), result);
    return true;
}

float ViewPositionConverter::CalcWidth(float position)
{
    return 112.0f / std::cosh(1.8f * position) + 112.0f;
}

float ViewPositionConverter::CalcHeight(float position)
{
    return 0.75f * CalcWidth(position);
}

float ViewPositionConverter::CalcLeft(float position)
{
    return 56.981274f * std::tanh(3.0f * position) + 85.0f * position + (492.0f - CalcWidth(position)) * 0.5f;
}

float ViewPositionConverter::CalcTop(float position)
{
    return (191.0f - 0.75f * CalcWidth(position)) * 0.5f;
}

int ViewPositionConverter::CalcZIndex(float position)
{
    // Adding 0.5 before the cut rounds to the nearest place: 0.4 gives 0 and 1.2 gives -1.
    return -int(std::abs(position) + 0.5f);
}

float ViewPositionConverter::CalcOpacity(float position)
{
    const float distance = std::abs(position);
    return distance <= 0.5f ? 1.0f : 1.0f - 0.125f * (distance - 0.5f);
}

void ViewPositionLayoutConverter::Calculate(float position, Ptr<BaseComponent>& result) const
{
    // 224 is CalcWidth(0), so the centre thumbnail has scale 1, left 134 and top 11.5; far from
    // the centre the scale nears 0.5.
    const float scale = CalcWidth(position) / 224.0f;
    Noesis::Transform2 matrix;
    matrix.m11 = scale;
    matrix.m22 = scale;
    matrix.offsetX = CalcLeft(position);
    matrix.offsetY = CalcTop(position);
    result = Ptr<BaseComponent>(new Noesis::MatrixTransform(matrix));
}

void ViewPositionZIndexConverter::Calculate(float position, Ptr<BaseComponent>& result) const
{
    result = Noesis::Boxing::Box(CalcZIndex(position));
}

void ViewPositionOpacityConverter::Calculate(float position, Ptr<BaseComponent>& result) const
{
    result = Noesis::Boxing::Box(CalcOpacity(position));
}

} // namespace vistrel::renderer::rl::gui::noesis
