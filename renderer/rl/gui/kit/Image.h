#pragma once

// Pictures and plain shapes: an image shows a texture (a texture object, or a uri that the
// installed texture provider loads on first draw) over its rectangle: stretched to fill it
// ("Stretch" Fill, the default), or centred at its own aspect, at its own size (None), as large
// as fits (Uniform) or as small as covers it (UniformToFill), cut to the rectangle; a rectangle
// is filled with its brush.

#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/kit/RenderDevice.h"

namespace Noesis {

class Image : public FrameworkElement {
    NS_DECLARE_REFLECTION(Image)
public:
    static const DependencyProperty* SourceProperty;
    static const DependencyProperty* StretchProperty;

    bool HitTestCore(const Point& point) const override;
    void OnRender(DrawingContext& context) const override;

protected:
    void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

private:
    void drawTexture(DrawingContext& context, Texture* texture) const;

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
