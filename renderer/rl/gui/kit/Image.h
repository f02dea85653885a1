#pragma once

// Pictures and plain shapes: an image shows a texture (a texture object, or a uri that the
// installed texture provider loads on first draw) stretched over its rectangle; a rectangle is
// filled with its brush.

#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/kit/RenderDevice.h"

namespace Noesis {

class Image : public FrameworkElement {
    NS_DECLARE_REFLECTION(Image)
public:
    static const DependencyProperty* SourceProperty;

    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

protected:
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

private:
    mutable Ptr<Texture> m_loaded;
    mutable bool m_loadTried = false;
};

class Rectangle : public FrameworkElement {
    NS_DECLARE_REFLECTION(Rectangle)
public:
    static const DependencyProperty* FillProperty;

    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;
};

} // namespace Noesis
