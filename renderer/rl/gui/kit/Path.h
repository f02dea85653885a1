#pragma once

// A shape: the outline of its geometry ("Data", a `StreamGeometry`, in the element's own
// coordinates) stroked with "Stroke" at "StrokeThickness".

#include "rl/gui/kit/FrameworkElement.h"

namespace Noesis {

class Path : public FrameworkElement {
    NS_DECLARE_REFLECTION(Path)
public:
    static const DependencyProperty* DataProperty;
    static const DependencyProperty* StrokeProperty;
    static const DependencyProperty* StrokeThicknessProperty;

    void OnRender(DrawingContext& context) const override;
};

} // namespace Noesis
