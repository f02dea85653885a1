#include "rl/gui/noesis/HidingExpander.h"

#include "rl/gui/kit/LogicalTreeHelper.h"
#include "rl/gui/kit/Path.h"
#include "rl/gui/kit/Storyboard.h"
#include "rl/gui/kit/StreamGeometry.h"
#include "rl/gui/kit/TranslateTransform.h"

#include <functional>
#include <sstream>

namespace vistrel::renderer::rl::gui::noesis {

using Noesis::DependencyProperty;
using Noesis::ExpandDirection;
using Noesis::HorizontalAlignment;

const Noesis::TypeClass* HidingExpander::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<HidingExpander>("Vistrel.Ui.HidingExpander", Noesis::Expander::StaticGetClassType())
            .Build();
    return type;
}

const Noesis::TypeClass* FancyBorderGroupBox::StaticGetClassType()
{
    static const Noesis::TypeClass* type = Noesis::TypeBuilder<FancyBorderGroupBox>(
                                               "Vistrel.Ui.FancyBorderGroupBox", Noesis::GroupBox::StaticGetClassType())
                                               .Build();
    return type;
}

const DependencyProperty* HidingExpander::IsPinnedProperty = DependencyProperty::Register(
    "IsPinned", HidingExpander::StaticGetClassType(), false, Noesis::PropertyFlags::None,
    [](Noesis::DependencyObject& object, const Noesis::DependencyPropertyChangedEventArgs&) {
        static_cast<HidingExpander&>(object).OnIsPinnedChanged();
    });
const DependencyProperty* HidingExpander::HorizontalHeaderAlignmentProperty = DependencyProperty::Register(
    "HorizontalHeaderAlignment", HidingExpander::StaticGetClassType(), HorizontalAlignment::Left,
    Noesis::PropertyFlags::None, {}, {"Left", "Center", "Right", "Stretch"});

namespace detail {

void getExpandBehaviour(ExpandDirection direction, bool& horizontal, int& sign)
{
    switch (direction) {
    case ExpandDirection::Down:
        horizontal = false;
        sign = -1;
        break;
    case ExpandDirection::Up:
        horizontal = false;
        sign = 1;
        break;
    case ExpandDirection::Left:
        horizontal = true;
        sign = 1;
        break;
    case ExpandDirection::Right:
        horizontal = true;
        sign = -1;
        break;
    }
}

std::string expanderOutline(ExpandDirection direction, HorizontalAlignment headerAlignment, float hW, float hH,
                            float cW, float cH)
{
    std::ostringstream text;
    switch (direction) {
    case ExpandDirection::Down:
        text << "M0,0"
             << " h" << cW << " v" << cH << " h" << -(cW - hW - hH) << " l" << -hH << "," << hH << " H0";
        break;
    case ExpandDirection::Up:
        if (headerAlignment == HorizontalAlignment::Left) {
            text << "M0,0"
                 << " h" << hW << " l" << hH << "," << hH << " h" << cW - hW - hH << " v" << cH << " H0";
        } else if (headerAlignment == HorizontalAlignment::Right) {
            text << "M0," << hH << " h" << cW - hW - hH << " l" << hH << "," << -hH << " h" << hW << " v" << cH + hH
                 << " H0";
        }
        break;
    case ExpandDirection::Left:
        text << "M0,0"
             << " v" << hH << " l" << hW << "," << hW << " V" << cH << " h" << cW << " V0";
        break;
    case ExpandDirection::Right:
        text << "M0,0"
             << " h" << cW + hW << " v" << hH << " l" << -hW << "," << hW << " V" << cH << " H0";
        break;
    }
    return text.str();
}

std::string groupBoxOutline(float hW, float hH, float cW, float cH)
{
    std::ostringstream text;
    const float r = 5.0f;
    text << "M0," << hH << " h" << hW << " l" << hH * 0.5f << "," << -(hH * 0.5f) << " H" << cW - r << " a " << r << ","
         << r << " 90 0 1 " << r << "," << r << " V" << cH + hH - r << " a " << r << "," << r << " 90 0 1 " << -r << ","
         << r << " H" << r << " a " << r << "," << r << " 90 0 1 " << -r << "," << -r << " z";
    return text.str();
}

} // namespace detail

void OutlineParts::find(Noesis::FrameworkElement* root, const std::function<void()>& changed)
{
    release();
    if (root == nullptr) {
        return;
    }
    border = Noesis::Ptr<Noesis::Path>(
        dynamic_cast<Noesis::Path*>(Noesis::LogicalTreeHelper::FindLogicalNode(root, "PART_Border")));
    header = Noesis::Ptr<Noesis::FrameworkElement>(Noesis::LogicalTreeHelper::FindLogicalNode(root, "PART_Header"));
    content = Noesis::Ptr<Noesis::FrameworkElement>(Noesis::LogicalTreeHelper::FindLogicalNode(root, "PART_Content"));
    if (header) {
        headerToken = header->SizeChanged() += [changed](Noesis::FrameworkElement*, const Noesis::Size&) { changed(); };
    }
    if (content) {
        contentToken = content->SizeChanged() +=
            [changed](Noesis::FrameworkElement*, const Noesis::Size&) { changed(); };
    }
}

void OutlineParts::release()
{
    if (header) {
        header->SizeChanged().Remove(headerToken);
    }
    if (content) {
        content->SizeChanged().Remove(contentToken);
    }
    border.Reset();
    header.Reset();
    content.Reset();
}

bool OutlineParts::draw(const std::string& outline) const
{
    if (!border) {
        return false;
    }
    border->SetValue(Noesis::Path::DataProperty, Noesis::StreamGeometry::Parse(outline).GetPtr());
    return true;
}

HidingExpander::HidingExpander()
{
    Unloaded() +=
        [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) { ClearValue(RenderTransformProperty); };
}

HidingExpander::~HidingExpander()
{
    m_parts.release();
}

bool HidingExpander::GetIsPinned() const
{
    return GetValue<bool>(IsPinnedProperty);
}

void HidingExpander::SetIsPinned(bool pinned)
{
    SetValue(IsPinnedProperty, pinned);
}

HorizontalAlignment HidingExpander::GetHorizontalHeaderAlignment() const
{
    return GetValue<HorizontalAlignment>(HorizontalHeaderAlignmentProperty);
}

void HidingExpander::SetHorizontalHeaderAlignment(HorizontalAlignment alignment)
{
    SetValue(HorizontalHeaderAlignmentProperty, alignment);
}

void HidingExpander::OnTemplateChanged(Noesis::BaseComponent*, Noesis::FrameworkElement*, Noesis::BaseComponent*,
                                       Noesis::FrameworkElement* newRoot)
{
    // The kit's own placing of header and content runs first.
    Expander::OnTemplateChanged(nullptr, nullptr, nullptr, newRoot);
    m_parts.find(newRoot, [this] { updateOutline(); });
}

void HidingExpander::updateOutline()
{
    if (!m_parts.border || !m_parts.header || !m_parts.content) {
        return;
    }
    const float hW = m_parts.header->GetActualWidth();
    const float hH = m_parts.header->GetActualHeight();
    const float cW = m_parts.content->GetActualWidth();
    const float cH = m_parts.content->GetActualHeight();
    m_outline = detail::expanderOutline(GetExpandDirection(), GetHorizontalHeaderAlignment(), hW, hH, cW, cH);
    m_parts.draw(m_outline);
    if (GetIsPinned() || GetIsMouseOver()
        || dynamic_cast<Noesis::TranslateTransform*>(GetValueObject(RenderTransformProperty).GetPtr()) != nullptr) {
        return;
    }
    // First placed: hidden at once.
    bool horizontal = false;
    int sign = 0;
    detail::getExpandBehaviour(GetExpandDirection(), horizontal, sign);
    const Noesis::Thickness borders = GetValue<Noesis::Thickness>(BorderThicknessProperty);
    const Noesis::Ptr<Noesis::TranslateTransform> placed = Noesis::MakePtr<Noesis::TranslateTransform>();
    if (horizontal) {
        placed->SetX(float(sign) * (cW - borders.left - borders.right));
    } else {
        placed->SetY(float(sign) * (cH - borders.top - borders.bottom));
    }
    SetValue(RenderTransformProperty, placed.GetPtr());
}

void HidingExpander::StartAnimation(bool show)
{
    bool horizontal = false;
    int sign = 0;
    detail::getExpandBehaviour(GetExpandDirection(), horizontal, sign);
    const auto* current = dynamic_cast<Noesis::TranslateTransform*>(GetValueObject(RenderTransformProperty).GetPtr());
    const Noesis::Thickness borders = GetValue<Noesis::Thickness>(BorderThicknessProperty);
    const float travel = !m_parts.content ? 0.0f
                         : horizontal     ? m_parts.content->GetActualWidth() - borders.left - borders.right
                                          : m_parts.content->GetActualHeight() - borders.top - borders.bottom;
    const float start = current == nullptr ? 0.0f : (horizontal ? current->GetX() : current->GetY());
    const Noesis::Ptr<Noesis::TranslateTransform> slide = Noesis::MakePtr<Noesis::TranslateTransform>();
    if (horizontal) {
        slide->SetX(start);
    } else {
        slide->SetY(start);
    }
    SetValue(RenderTransformProperty, slide.GetPtr());

    const Noesis::Ptr<Noesis::FloatAnimation> animation = Noesis::MakePtr<Noesis::FloatAnimation>();
    animation->SetTarget(slide);
    animation->SetValue(Noesis::Storyboard::TargetPropertyProperty, Noesis::String(horizontal ? "X" : "Y"));
    animation->SetValue(Noesis::FloatAnimation::EasingProperty, Noesis::FloatAnimation::Easing::PowerOut);
    animation->SetValue(Noesis::FloatAnimation::DurationProperty, Noesis::String("0:0:0.375"));
    animation->SetValue(Noesis::FloatAnimation::BeginTimeProperty, Noesis::String(show ? "0:0:0.25" : "0:0:1.25"));
    animation->SetFrom(start);
    animation->SetTo(show ? 0.0f : float(sign) * travel);
    // A new storyboard each time: the one before, still running on the earlier transform, stops.
    m_storyboard = Noesis::MakePtr<Noesis::Storyboard>();
    m_storyboard->AddChild(animation);
    m_storyboard->Begin(this);
}

void HidingExpander::OnMouseEnter(Noesis::MouseEventArgs&)
{
    StartAnimation(true);
}

void HidingExpander::OnMouseLeave(Noesis::MouseEventArgs&)
{
    if (!GetIsPinned()) {
        StartAnimation(false);
    }
}

void HidingExpander::OnIsPinnedChanged()
{
    if (!IsLoaded()) {
        return;
    }
    StartAnimation(GetIsPinned() || GetIsMouseOver());
}

FancyBorderGroupBox::~FancyBorderGroupBox()
{
    m_parts.release();
}

void FancyBorderGroupBox::OnTemplateChanged(Noesis::BaseComponent*, Noesis::FrameworkElement*, Noesis::BaseComponent*,
                                            Noesis::FrameworkElement* newRoot)
{
    GroupBox::OnTemplateChanged(nullptr, nullptr, nullptr, newRoot);
    m_parts.find(newRoot, [this] { updateOutline(); });
}

void FancyBorderGroupBox::updateOutline()
{
    if (!m_parts.border || !m_parts.header || !m_parts.content) {
        return;
    }
    m_outline = detail::groupBoxOutline(m_parts.header->GetActualWidth(), m_parts.header->GetActualHeight(),
                                        m_parts.content->GetActualWidth(), m_parts.content->GetActualHeight());
    m_parts.draw(m_outline);
}

} // namespace vistrel::renderer::rl::gui::noesis
