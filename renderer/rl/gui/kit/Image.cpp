#include "rl/gui/kit/Image.h"

#include "rl/gui/kit/TextureSource.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DrawingContext.h"
#include "rl/gui/kit/GUI.h"

#include <algorithm>

namespace Noesis {

const TypeClass* Image::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Image>("Image", FrameworkElement::StaticGetClassType()).Build();
    return type;
}

const TypeClass* Rectangle::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<Rectangle>("Rectangle", FrameworkElement::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* Image::SourceProperty = DependencyProperty::Register(
    "Source", Image::StaticGetClassType(), ValueKind::Object, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);
const DependencyProperty* Image::StretchProperty =
    DependencyProperty::Register("Stretch", Image::StaticGetClassType(), Stretch::Fill, PropertyFlags::AffectsRender,
                                 {}, {"None", "Fill", "Uniform", "UniformToFill"});
const DependencyProperty* Rectangle::FillProperty = DependencyProperty::Register(
    "Fill", Rectangle::StaticGetClassType(), ValueKind::Brush, Ptr<BaseComponent>(), PropertyFlags::AffectsRender);

bool Image::HitTestCore(const Point&) const
{
    return GetValueObject(SourceProperty) != nullptr;
}

void Image::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args)
{
    if (args.prop == SourceProperty) {
        m_loaded.Reset();
        m_loadTried = false;
    }
    FrameworkElement::OnPropertyChanged(args);
}

void Image::drawTexture(DrawingContext& context, Texture* texture) const
{
    const Stretch stretch = GetValue<Stretch>(StretchProperty);
    if (texture == nullptr || stretch == Stretch::Fill || texture->GetWidth() == 0 || texture->GetHeight() == 0
        || m_layoutRect.width <= 0.0f || m_layoutRect.height <= 0.0f) {
        context.DrawImage(m_layoutRect, texture);
        return;
    }
    const float width = float(texture->GetWidth());
    const float height = float(texture->GetHeight());
    // The picture's size over the rectangle: its own, or scaled to fit inside or to cover it.
    const float fit = std::min(m_layoutRect.width / width, m_layoutRect.height / height);
    const float cover = std::max(m_layoutRect.width / width, m_layoutRect.height / height);
    const float scale = stretch == Stretch::None ? 1.0f : (stretch == Stretch::Uniform ? fit : cover);
    const Rect picture{m_layoutRect.x + 0.5f * (m_layoutRect.width - width * scale),
                       m_layoutRect.y + 0.5f * (m_layoutRect.height - height * scale), width * scale, height * scale};
    // Drawn where picture and rectangle meet, with the matching part of the texture.
    const float left = std::max(picture.x, m_layoutRect.x);
    const float top = std::max(picture.y, m_layoutRect.y);
    const float right = std::min(picture.x + picture.width, m_layoutRect.x + m_layoutRect.width);
    const float bottom = std::min(picture.y + picture.height, m_layoutRect.y + m_layoutRect.height);
    if (right <= left || bottom <= top) {
        return;
    }
    const Rect shown{left, top, right - left, bottom - top};
    const Rect source{(left - picture.x) / picture.width, (top - picture.y) / picture.height,
                      shown.width / picture.width, shown.height / picture.height};
    context.DrawImage(shown, texture, source);
}

void Image::OnRender(DrawingContext& context) const
{
    const Ptr<BaseComponent> source = GetValueObject(SourceProperty);
    if (auto* texture = dynamic_cast<Texture*>(source.GetPtr())) {
        drawTexture(context, texture);
        return;
    }
    if (const auto* picture = dynamic_cast<const TextureSource*>(source.GetPtr())) {
        drawTexture(context, picture->GetTexture());
        return;
    }
    if (!m_loadTried && Boxing::CanUnbox<String>(source) && context.GetDevice() != nullptr) {
        m_loadTried = true;
        if (TextureProvider* provider = GUI::GetTextureProvider()) {
            m_loaded = provider->LoadTexture(Boxing::Unbox<String>(source).c_str(), context.GetDevice());
        }
    }
    drawTexture(context, m_loaded);
}

bool Rectangle::HitTestCore(const Point&) const
{
    return GetValue<SolidColorBrush*>(FillProperty) != nullptr;
}

void Rectangle::OnRender(DrawingContext& context) const
{
    if (const auto* brush = GetValue<SolidColorBrush*>(FillProperty)) {
        context.DrawRectangle(m_layoutRect, brush->GetColor());
    }
}

} // namespace Noesis
