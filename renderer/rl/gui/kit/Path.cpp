#include "rl/gui/kit/Path.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DrawingContext.h"
#include "rl/gui/kit/StreamGeometry.h"

#include <cmath>

namespace Noesis {

const TypeClass* Path::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Path>("Path", FrameworkElement::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* Path::DataProperty = DependencyProperty::Register(
    "Data", Path::StaticGetClassType(), ValueKind::Object, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Path::StrokeProperty = DependencyProperty::Register(
    "Stroke", Path::StaticGetClassType(), ValueKind::Brush, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Path::StrokeThicknessProperty =
    DependencyProperty::Register("StrokeThickness", Path::StaticGetClassType(), 1.0f, PropertyFlags::AffectsRender);

void Path::OnRender(DrawingContext& context) const
{
    const auto* geometry = GetValue<StreamGeometry*>(DataProperty);
    const auto* stroke = GetValue<SolidColorBrush*>(StrokeProperty);
    const float half = GetValue<float>(StrokeThicknessProperty) * 0.5f;
    if (geometry == nullptr || stroke == nullptr || half <= 0.0f) {
        return;
    }
    const auto segment = [&](const Point& a, const Point& b) {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0.0f) {
            return;
        }
        // Each piece runs on by half the thickness at both ends, so that corners close.
        const float ux = dx / length * half;
        const float uy = dy / length * half;
        const Point s(m_layoutRect.x + a.x - ux, m_layoutRect.y + a.y - uy);
        const Point e(m_layoutRect.x + b.x + ux, m_layoutRect.y + b.y + uy);
        context.DrawQuad(Point(s.x - uy, s.y + ux), Point(e.x - uy, e.y + ux), Point(e.x + uy, e.y - ux),
                         Point(s.x + uy, s.y - ux), stroke->GetColor());
    };
    for (const StreamGeometry::Figure& figure : geometry->GetFigures()) {
        for (size_t i = 1; i < figure.points.size(); ++i) {
            segment(figure.points[i - 1], figure.points[i]);
        }
        if (figure.closed && figure.points.size() > 2) {
            segment(figure.points.back(), figure.points.front());
        }
    }
}

} // namespace Noesis
