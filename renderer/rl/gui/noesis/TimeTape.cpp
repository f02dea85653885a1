#include "rl/gui/noesis/TimeTape.h"

#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/Image.h"
#include "rl/gui/kit/Line.h"
#include "rl/gui/kit/TextBlock.h"
#include "rl/gui/kit/TextElement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* TimeTape::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<TimeTape>("Vistrel.Ui.TimeTape", Noesis::Canvas::StaticGetClassType()).Build();
    return type;
}

const Noesis::DependencyProperty* TimeTape::StartValueProperty =
    Noesis::DependencyProperty::Register("StartValue", TimeTape::StaticGetClassType(), 0.0f);
const Noesis::DependencyProperty* TimeTape::EndValueProperty =
    Noesis::DependencyProperty::Register("EndValue", TimeTape::StaticGetClassType(), 1.0f);
const Noesis::DependencyProperty* TimeTape::MaxValueProperty =
    Noesis::DependencyProperty::Register("MaxValue", TimeTape::StaticGetClassType(), 1.0f);
const Noesis::DependencyProperty* TimeTape::VisibleWidthProperty =
    Noesis::DependencyProperty::Register("VisibleWidth", TimeTape::StaticGetClassType(), 100.0f);
const Noesis::DependencyProperty* TimeTape::TapeModeProperty =
    Noesis::DependencyProperty::Register("TapeMode", TimeTape::StaticGetClassType(), TimeTape::Mode::HOURS,
                                         Noesis::PropertyFlags::None, {}, Noesis::EnumNames<TimeTape::Mode>::Values());
const Noesis::DependencyProperty* TimeTape::TickSpacingProperty =
    Noesis::DependencyProperty::Register("TickSpacing", TimeTape::StaticGetClassType(), 20.0f);

TimeTape::TimeTape() = default;

void TimeTape::OnPropertyChanged(const Noesis::DependencyPropertyChangedEventArgs& args)
{
    Noesis::Canvas::OnPropertyChanged(args);
    if ((args.prop == StartValueProperty || args.prop == EndValueProperty) && GetView() != nullptr) {
        Redraw();
    }
}

Noesis::Size TimeTape::ArrangeOverride(const Noesis::Rect& rect)
{
    // A new size draws the tape anew (once: the width it sets arrives as the same size).
    if (rect.width != m_drawnSize.width || rect.height != m_drawnSize.height) {
        m_drawnSize = Noesis::Size{rect.width, rect.height};
        Redraw();
    }
    return Noesis::Canvas::ArrangeOverride(rect);
}

void TimeTape::Redraw()
{
    ClearChildren();
    const float spacing = GetTickSpacing();
    float width = 0.0f;
    switch (GetTapeMode()) {
    case Mode::MINUTES_AND_SECONDS:
        detail::drawMinutesAndSeconds(*this, GetMaxValue());
        detail::drawLimits(*this, GetStartValue(), GetEndValue());
        width = GetVisibleWidth() + GetMaxValue() * spacing - spacing;
        break;
    case Mode::HOURS: {
        const auto hour = [](float value) { return uint32_t(std::clamp(value, 0.0f, MaxHour)); };
        detail::drawHours(*this, hour(GetStartValue()), hour(GetEndValue()));
        width = (GetEndValue() - GetStartValue()) * spacing;
        break;
    }
    }
    // A negative length draws nothing and takes no room.
    SetWidth(std::isfinite(width) ? std::max(0.0f, width) : 0.0f);
}

namespace detail {

void addTickText(TimeTape& tape, const Noesis::String& text, float x)
{
    const float height = tape.GetActualHeight();
    Noesis::Ptr<Noesis::TextBlock> block = Noesis::MakePtr<Noesis::TextBlock>();
    block->SetValue(Noesis::TextElement::FontSizeProperty, height * 0.5f);
    block->SetValue(Noesis::TextBlock::TextAlignmentProperty, Noesis::TextAlignment::Center);
    block->SetText(text);
    block->SetWidth(tape.GetTickSpacing());
    const float largest = std::numeric_limits<float>::max();
    block->Measure(Noesis::Size{largest, largest});
    const Noesis::Size desired = block->GetDesiredSize();
    Noesis::Canvas::SetTop(block, height * 0.5f - desired.height * 0.5f);
    Noesis::Canvas::SetLeft(block, x - desired.width * 0.5f);
    tape.AddChild(block);
}

void addTickMarkers(TimeTape& tape, float x)
{
    const float height = tape.GetActualHeight();
    const Noesis::Ptr<Noesis::SolidColorBrush> white =
        Noesis::MakePtr<Noesis::SolidColorBrush>(Noesis::Color{1.0f, 1.0f, 1.0f, 1.0f});
    for (const auto& [from, to] : {std::pair{0.0f, height / 6.0f}, std::pair{height - height / 6.0f, height}}) {
        Noesis::Ptr<Noesis::Line> line = Noesis::MakePtr<Noesis::Line>();
        line->SetValue(Noesis::Line::StrokeProperty, white.GetPtr());
        line->SetValue(Noesis::Line::StrokeThicknessProperty, height / 15.0f);
        line->SetValue(Noesis::Line::X1Property, x);
        line->SetValue(Noesis::Line::X2Property, x);
        line->SetValue(Noesis::Line::Y1Property, from);
        line->SetValue(Noesis::Line::Y2Property, to);
        tape.AddChild(line);
    }
}

void addSecondToTape(TimeTape& tape, uint32_t minute, uint32_t second)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u", minute, second);
    const float x = tape.GetVisibleWidth() * 0.5f + float(60 * minute + second) * tape.GetTickSpacing();
    addTickText(tape, text, x);
    addTickMarkers(tape, x);
}

void addHourToTape(uint32_t hour, TimeTape& tape)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u:00", hour);
    const float x = float(hour) * tape.GetTickSpacing() + tape.GetTickSpacing() * 0.5f;
    addTickText(tape, text, x);
    addTickMarkers(tape, x);
}

void drawMinutesAndSeconds(TimeTape& tape, float maximum)
{
    if (!(maximum >= 0.0f)) {
        return;
    }
    const uint32_t lastSecond = uint32_t(std::min(maximum, float(TimeTape::MaxLabels - 1)));
    for (uint32_t second = 0; second <= lastSecond; ++second) {
        addSecondToTape(tape, second / 60, second % 60);
    }
}

void drawHours(TimeTape& tape, uint32_t first, uint32_t end)
{
    for (uint32_t hour = first; hour < end; ++hour) {
        addHourToTape(hour, tape);
    }
}

void drawLimits(TimeTape& tape, float start, float end)
{
    const float spacing = tape.GetTickSpacing();
    const float margin = tape.GetVisibleWidth() * 0.5f;
    const float height = tape.GetActualHeight();
    const Noesis::Ptr<Noesis::SolidColorBrush> shade =
        Noesis::MakePtr<Noesis::SolidColorBrush>(Noesis::Color{0.0f, 0.0f, 0.0f, 0.5f});
    Noesis::Ptr<Noesis::Rectangle> before = Noesis::MakePtr<Noesis::Rectangle>();
    before->SetValue(Noesis::Rectangle::FillProperty, shade.GetPtr());
    before->SetHeight(height);
    before->SetWidth(std::max(0.0f, start * spacing + margin));
    tape.AddChild(before);
    Noesis::Ptr<Noesis::Rectangle> after = Noesis::MakePtr<Noesis::Rectangle>();
    after->SetValue(Noesis::Rectangle::FillProperty, shade.GetPtr());
    after->SetHeight(height);
    after->SetWidth(std::max(0.0f, tape.GetActualWidth() - margin));
    after->SetValue(Noesis::FrameworkElement::MarginProperty, Noesis::Thickness{margin + end * spacing, 0, 0, 0});
    tape.AddChild(after);
}

} // namespace detail

} // namespace vistrel::renderer::rl::gui::noesis
