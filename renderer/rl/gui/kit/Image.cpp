#include "rl/gui/kit/Image.h"

#include "rl/gui/kit/TextureSource.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/DrawingContext.h"
#include "rl/gui/kit/GUI.h"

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

void Image::OnRender(DrawingContext& context) const
{
    const Ptr<BaseComponent> source = GetValueObject(SourceProperty);
    if (auto* texture = dynamic_cast<Texture*>(source.GetPtr())) {
        context.DrawImage(m_layoutRect, texture);
        return;
    }
    if (const auto* picture = dynamic_cast<const TextureSource*>(source.GetPtr())) {
        context.DrawImage(m_layoutRect, picture->GetTexture());
        return;
    }
    if (!m_loadTried && Boxing::CanUnbox<String>(source) && context.GetDevice() != nullptr) {
        m_loadTried = true;
        if (TextureProvider* provider = GUI::GetTextureProvider()) {
            m_loaded = provider->LoadTexture(Boxing::Unbox<String>(source).c_str(), context.GetDevice());
        }
    }
    context.DrawImage(m_layoutRect, m_loaded);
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
