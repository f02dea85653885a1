#include "rl/gui/kit/TextBlock.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/FontCache.h"
#include "rl/gui/kit/TextElement.h"

namespace Noesis {

const DependencyProperty* TextElement::ForegroundProperty = DependencyProperty::Register(
    "Foreground", FrameworkElement::StaticGetClassType(), ValueKind::Brush,
    Ptr<BaseComponent>(new SolidColorBrush(Color{0, 0, 0, 1})), PropertyFlags::Inherits | PropertyFlags::AffectsRender);
const DependencyProperty* TextElement::FontSizeProperty = DependencyProperty::Register(
    "FontSize", FrameworkElement::StaticGetClassType(), 12.0f, PropertyFlags::Inherits | PropertyFlags::AffectsMeasure);
const DependencyProperty* TextElement::FontFamilyProperty =
    DependencyProperty::Register("FontFamily", FrameworkElement::StaticGetClassType(), String("LocaleFont"),
                                 PropertyFlags::Inherits | PropertyFlags::AffectsMeasure);

TextStyle TextElement::StyleOf(const FrameworkElement& element)
{
    TextStyle style;
    style.fontFamily = element.GetValue<String>(FontFamilyProperty);
    style.fontSize = element.GetValue<float>(FontSizeProperty);
    if (const auto* brush = element.GetValue<SolidColorBrush*>(ForegroundProperty)) {
        style.color = brush->GetColor();
    }
    return style;
}

const TypeClass* TextBlock::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<TextBlock>("TextBlock", FrameworkElement::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* TextBlock::TextProperty =
    DependencyProperty::Register("Text", TextBlock::StaticGetClassType(), String(), PropertyFlags::AffectsMeasure);
const DependencyProperty* TextBlock::TextAlignmentProperty =
    DependencyProperty::Register("TextAlignment", TextBlock::StaticGetClassType(), TextAlignment::Left,
                                 PropertyFlags::AffectsRender, {}, {"Left", "Right", "Center"});

bool TextBlock::HitTestCore(const Point&) const
{
    return true;
}

Size TextBlock::MeasureOverride(const Size&)
{
    const TextStyle style = TextElement::StyleOf(*this);
    const TextLine line = GetFontCache().Layout(style.fontFamily, style.fontSize, GetText());
    return Size{line.width, line.height > 0.0f ? line.height : style.fontSize};
}

void TextBlock::OnRender(DrawingContext& context) const
{
    TextStyle style = TextElement::StyleOf(*this);
    style.alignment = GetValue<TextAlignment>(TextAlignmentProperty);
    context.DrawText(m_layoutRect, GetText(), style);
}

} // namespace Noesis
