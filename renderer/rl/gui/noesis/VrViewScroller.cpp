#include "rl/gui/noesis/VrViewScroller.h"

#include "rl/gui/kit/Binding.h"
#include "rl/gui/kit/Brush.h"
#include "rl/gui/kit/Border.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/Grid.h"
#include "rl/gui/kit/Image.h"
#include "rl/gui/kit/Panel.h"
#include "rl/gui/kit/ScrollBar.h"
#include "rl/gui/kit/TextureSource.h"
#include "rl/gui/noesis/ViewPositionConverter.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"
#include "rl/gui/noesis/VrMenuViewModel.h"

#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vistrel::renderer::rl::gui::noesis {

namespace {

constexpr float EntryWidth = 224.0f;
constexpr float EntryHeight = 168.0f;

std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A value's binding to the scroll bar's position through a view-position converter.
template <typename Converter>
void bindToPosition(Noesis::FrameworkElement& entry, const Noesis::DependencyProperty* property,
                    Noesis::ScrollBar* scroller, int entries, int number)
{
    const Noesis::Ptr<Noesis::Binding> binding = Noesis::MakePtr<Noesis::Binding>("Value");
    binding->source = Noesis::Ptr<Noesis::BaseComponent>(scroller);
    binding->converter = Noesis::MakePtr<Converter>(entries);
    binding->converterParameter = Noesis::Boxing::Box(number);
    entry.SetBinding(property, binding);
}

} // namespace

const Noesis::TypeClass* VrViewScroller::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<VrViewScroller>("Vistrel.Ui.VrViewScroller", Noesis::UserControl::StaticGetClassType())
            .Build();
    return type;
}

void VrViewScroller::DragTracker::update(float newX, std::int64_t now)
{
    const float dx = newX - x;
    const std::int64_t dt = now - time;
    if (dt < 1000000) {
        velocity += dx / smoothing;
    } else {
        const float milliseconds = float(dt / 1000000);
        const float weight = std::clamp(milliseconds / smoothing, 0.0f, 1.0f);
        velocity = weight * (dx / milliseconds) + (1.0f - weight) * velocity;
    }
    time = now;
    x = newX;
}

VrViewScroller::VrViewScroller()
    : m_clock(steadyNanoseconds)
{
    InitializeComponent(this);
    buildStoryboards();
}

VrViewScroller::~VrViewScroller()
{
    m_viewsChanged.disconnect();
    for (Noesis::Storyboard* storyboard :
         {m_nameFade.GetPtr(), m_selectAnimation.GetPtr(), m_borderHighlight.GetPtr()}) {
        if (storyboard != nullptr) {
            storyboard->Stop();
        }
    }
}

void VrViewScroller::InitializeComponent(Noesis::BaseComponent* component)
{
    // The loader holds the control while it fills it; the control is not yet owned by anyone.
    component->AddReference();
    Noesis::GUI::LoadComponent(component, "VrViewScroller.xaml");
    component->ReleaseKeepAlive();
}

bool VrViewScroller::ConnectEvent(Noesis::BaseComponent* source, const char* event, const char* handler)
{
    const auto is = [event, handler](const char* e, const char* h) {
        return std::strcmp(event, e) == 0 && std::strcmp(handler, h) == 0;
    };
    auto* framework = dynamic_cast<Noesis::FrameworkElement*>(source);
    if (framework == nullptr) {
        return false;
    }
    if (is("DataContextChanged", "OnDataContextChanged")) {
        framework->DataContextChanged() +=
            [this](Noesis::BaseComponent* sender, const Noesis::DependencyPropertyChangedEventArgs& args) {
                OnDataContextChanged(sender, args);
            };
        return true;
    }
    if (is("MouseLeftButtonDown", "Canvas_OnMouseLeftButtonDown")) {
        framework->MouseLeftButtonDown() += [this](Noesis::UIElement* sender, Noesis::MouseButtonEventArgs& args) {
            Canvas_OnMouseLeftButtonDown(sender, args);
        };
        return true;
    }
    if (is("MouseLeftButtonUp", "Canvas_OnMouseLeftButtonUp")) {
        framework->MouseLeftButtonUp() += [this](Noesis::UIElement* sender, Noesis::MouseButtonEventArgs& args) {
            Canvas_OnMouseLeftButtonUp(sender, args);
        };
        return true;
    }
    if (is("MouseMove", "Canvas_OnMouseMove")) {
        framework->MouseMove() +=
            [this](Noesis::UIElement* sender, Noesis::MouseEventArgs& args) { Canvas_OnMouseMove(sender, args); };
        return true;
    }
    return false;
}

Noesis::FrameworkElement* VrViewScroller::named(const char* name) const
{
    return FindName(name);
}

Noesis::UIElement* VrViewScroller::clockElement() const
{
    // The storyboards run on the control's content: a running storyboard holds the element it
    // runs on, and the control holds its storyboards.
    return dynamic_cast<Noesis::UIElement*>(GetContent());
}

Noesis::Canvas* VrViewScroller::canvas() const
{
    return dynamic_cast<Noesis::Canvas*>(named("Canvas"));
}

Noesis::ScrollBar* VrViewScroller::scroller() const
{
    return dynamic_cast<Noesis::ScrollBar*>(named("Scroller"));
}

float VrViewScroller::scrollValue() const
{
    const Noesis::ScrollBar* bar = scroller();
    return bar != nullptr ? bar->GetValue() : 0.0f;
}

void VrViewScroller::setScrollValue(float value)
{
    if (Noesis::ScrollBar* bar = scroller()) {
        bar->SetValue(value);
    }
}

void VrViewScroller::buildStoryboards()
{
    // The view's name fades in from where it is, holds, and is gone after 1.5 s.
    m_nameFade = Noesis::MakePtr<Noesis::Storyboard>();
    if (Noesis::FrameworkElement* nameGrid = named("ViewNameGrid")) {
        const Noesis::Ptr<Noesis::FloatAnimationUsingKeyFrames> fade =
            Noesis::MakePtr<Noesis::FloatAnimationUsingKeyFrames>();
        fade->SetTarget(nameGrid);
        fade->SetValue(Noesis::Storyboard::TargetPropertyProperty, Noesis::String("Opacity"));
        fade->AddKeyFrame(0.5, 1.0f);
        fade->AddKeyFrame(1.0, 1.0f);
        fade->AddKeyFrame(1.5, 0.0f);
        m_nameFade->AddChild(fade);
    }
    // The frame's four marks flash orange (in their own opacity) and fade back to their colour.
    m_borderHighlight = Noesis::MakePtr<Noesis::Storyboard>();
    const auto* orangeBrush = dynamic_cast<const Noesis::SolidColorBrush*>(FindResource("VistrelOrangeBrush"));
    const Noesis::Color orange =
        orangeBrush != nullptr ? orangeBrush->GetColor() : Noesis::Color{1.0f, 0.55f, 0.1f, 1.0f};
    for (const char* name : {"Border1", "Border2", "Border3", "Border4"}) {
        auto* border = dynamic_cast<Noesis::Border*>(named(name));
        auto* brush = border != nullptr
                          ? border->GetValue<Noesis::SolidColorBrush*>(Noesis::Border::BorderBrushProperty)
                          : nullptr;
        if (brush == nullptr) {
            continue;
        }
        const Noesis::Color own = brush->GetColor();
        const Noesis::Ptr<Noesis::ColorAnimationUsingKeyFrames> flash =
            Noesis::MakePtr<Noesis::ColorAnimationUsingKeyFrames>();
        flash->SetTarget(brush);
        flash->SetValue(Noesis::Storyboard::TargetPropertyProperty, Noesis::String("Color"));
        flash->SetValue(Noesis::AnimationTimeline::DurationProperty, Noesis::String("0:0:0.5"));
        flash->SetValue(Noesis::AnimationTimeline::FillBehaviorProperty, Noesis::AnimationTimeline::FillBehavior::Stop);
        flash->AddKeyFrame(0.1, Noesis::Color{orange.r, orange.g, orange.b, own.a});
        flash->AddKeyFrame(0.5, own);
        m_borderHighlight->AddChild(flash);
    }
}

void VrViewScroller::OnDataContextChanged(Noesis::BaseComponent*, const Noesis::DependencyPropertyChangedEventArgs&)
{
    auto* model = dynamic_cast<VrMenuViewModel*>(GetDataContext());
    if (model != nullptr && model == m_viewModel.GetPtr()) {
        Select(int(m_selectedIndex));
        return;
    }
    m_viewModel = Noesis::Ptr<VrMenuViewModel>(model);
    m_viewsChanged.disconnect();
    if (model == nullptr) {
        return;
    }
    if (world::ViewDataManager* views = model->getViewDataManager()) {
        m_viewsChanged = views->onViewsChanged.create_connection([this] { UpdateImages(); }, m_signals.obtainSlot());
    }
    UpdateImages();
}

void VrViewScroller::UpdateImages()
{
    Noesis::Canvas* row = canvas();
    Noesis::ScrollBar* bar = scroller();
    if (row == nullptr || bar == nullptr) {
        return;
    }
    row->ClearChildren();
    world::ViewDataManager* views = m_viewModel ? m_viewModel->getViewDataManager() : nullptr;
    const std::vector<world::EntityId> order = VrMenuViewModel::favouriteViewOrder(views);
    m_numberOfViews = std::int32_t(order.size());
    const int passes = m_numberOfViews == 4 || m_numberOfViews == 5 ? 2 : 1;
    const int entries = m_numberOfViews * passes;
    const glm::ivec2 thumb =
        m_viewModel ? m_viewModel->getRegistry().r_viewThumbResolution.value : glm::ivec2(320, 180);
    const float aspect = thumb.y > 0 ? float(thumb.x) / float(thumb.y) : 1.0f;
    int number = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (const world::EntityId& id : order) {
            const Noesis::Ptr<Noesis::Image> image = Noesis::MakePtr<Noesis::Image>();
            if (const Noesis::Ptr<Noesis::Texture> texture =
                    VistrelNoesisRenderDevice::WrapTexture(views->getThumbnail(id))) {
                image->SetValue(Noesis::Image::SourceProperty,
                                Noesis::MakePtr<Noesis::TextureSource>(texture).GetPtr());
            }
            image->SetValue(Noesis::Image::StretchProperty, Noesis::Stretch::UniformToFill);
            image->SetValue(Noesis::FrameworkElement::HorizontalAlignmentProperty, Noesis::HorizontalAlignment::Center);
            image->SetHeight(EntryHeight);
            image->SetWidth(EntryHeight * aspect);
            const Noesis::Ptr<Noesis::Grid> entry = Noesis::MakePtr<Noesis::Grid>();
            entry->SetWidth(EntryWidth);
            entry->SetHeight(EntryHeight);
            entry->SetValue(Noesis::UIElement::ClipToBoundsProperty, true);
            Noesis::Canvas::SetLeft(entry.GetPtr(), 1.0f);
            entry->AddChild(image.GetPtr());
            bindToPosition<ViewPositionZIndexConverter>(*entry, Noesis::Panel::ZIndexProperty, bar, entries, number);
            bindToPosition<ViewPositionOpacityConverter>(*entry, Noesis::UIElement::OpacityProperty, bar, entries,
                                                         number);
            bindToPosition<ViewPositionLayoutConverter>(*entry, Noesis::UIElement::RenderTransformProperty, bar,
                                                        entries, number);
            row->AddChild(entry.GetPtr());
            ++number;
        }
    }
    const bool any = m_numberOfViews > 0;
    if (Noesis::FrameworkElement* frame = named("Border")) {
        frame->SetValue(Noesis::UIElement::VisibilityProperty,
                        any ? Noesis::Visibility::Visible : Noesis::Visibility::Collapsed);
    }
    if (Noesis::FrameworkElement* none = named("NoViewsTextBlock")) {
        none->SetValue(Noesis::UIElement::VisibilityProperty,
                       any ? Noesis::Visibility::Collapsed : Noesis::Visibility::Visible);
    }
    Select(0);
}

void VrViewScroller::Canvas_OnMouseLeftButtonDown(Noesis::BaseComponent* sender,
                                                  const Noesis::MouseButtonEventArgs& args)
{
    if (auto* row = dynamic_cast<Noesis::UIElement*>(sender)) {
        row->CaptureMouse();
    }
    m_pressed = true;
    m_pressX = args.position.x;
    m_pressY = args.position.y;
    m_valueAtPress = scrollValue();
    m_dragging = false;
    m_pressedImage = Noesis::Ptr<Noesis::Image>(dynamic_cast<Noesis::Image*>(args.source));
    m_tracker.velocity = 0.0f;
    m_tracker.time = m_clock();
    m_tracker.x = args.position.x;
}

void VrViewScroller::Canvas_OnMouseMove(Noesis::BaseComponent* sender, const Noesis::MouseEventArgs& args)
{
    if (!m_pressed) {
        return;
    }
    m_tracker.update(args.position.x, m_clock());
    if (!m_dragging) {
        if (std::abs(args.position.x - m_pressX) + std::abs(args.position.y - m_pressY) >= DragThreshold) {
            m_dragging = true;
            if (Noesis::FrameworkElement* frame = named("Border")) {
                frame->SetValue(Noesis::UIElement::OpacityProperty, 0.0f);
            }
            if (m_selectAnimation) {
                m_selectAnimation->Stop();
                m_selectAnimation.Reset();
            }
        }
        if (!m_dragging) {
            return;
        }
    }
    auto* row = dynamic_cast<Noesis::UIElement*>(sender);
    if (row == nullptr || !row->IsMouseCaptured() || m_numberOfViews < 1) {
        return;
    }
    float position = (args.position.x - m_pressX) / -PixelsPerEntry + m_valueAtPress;
    if (m_numberOfViews <= 3) {
        // The ends give a little, elastically.
        const float last = float(m_numberOfViews - 1);
        const float elastic = 0.2f / (std::numbers::pi_v<float> / 2.0f);
        if (position < 0.0f) {
            position = std::atan(position) * elastic;
        } else if (position > last) {
            position = last + std::atan(position - last) * elastic;
        }
    }
    setScrollValue(position);
}

void VrViewScroller::Canvas_OnMouseLeftButtonUp(Noesis::BaseComponent* sender, const Noesis::MouseButtonEventArgs&)
{
    m_pressed = false;
    if (Noesis::FrameworkElement* frame = named("Border")) {
        frame->SetValue(Noesis::UIElement::OpacityProperty, 1.0f);
    }
    if (auto* row = dynamic_cast<Noesis::UIElement*>(sender)) {
        row->ReleaseMouseCapture();
    }
    Noesis::Canvas* row = canvas();
    if (m_dragging) {
        const int children = row != nullptr ? int(row->GetChildrenCount()) : 0;
        if (children <= 1) {
            Select(0);
            return;
        }
        const float milliseconds = float((m_clock() - m_tracker.time) / 1000000);
        const float weight = std::clamp(milliseconds / m_tracker.smoothing, 0.0f, 1.0f);
        const float fling = (1.0f - weight) * m_tracker.velocity;
        float rest = scrollValue() - std::atan(fling);
        if (m_numberOfViews <= 3) {
            rest = std::clamp(rest, 0.0f, float(m_numberOfViews - 1));
        }
        const int nearest = int(std::round(rest));
        Select(((nearest % children) + children) % children);
        return;
    }
    if (!m_pressedImage || row == nullptr) {
        return;
    }
    int index = -1;
    for (size_t i = 0; i < row->GetChildrenCount(); ++i) {
        if (row->GetChild(i) == m_pressedImage->GetVisualParent()) {
            index = int(i);
        }
    }
    if (index < 0) {
        return;
    }
    if (index == m_selectedIndex) {
        m_borderHighlight->Begin(clockElement());
        m_nameFade->Begin(clockElement());
        if (m_viewModel) {
            m_viewModel->activateView(std::size_t(m_selectedIndex));
        }
    } else {
        Select(index);
    }
}

void VrViewScroller::Select(int target)
{
    m_nameFade->Stop();
    m_nameFade->Begin(clockElement());
    if (m_selectAnimation) {
        m_selectAnimation->Stop();
    }
    Noesis::Canvas* row = canvas();
    const int children = row != nullptr ? int(row->GetChildrenCount()) : 0;

    m_selectAnimation = Noesis::MakePtr<Noesis::Storyboard>();
    const Noesis::Ptr<Noesis::FloatAnimation> move = Noesis::MakePtr<Noesis::FloatAnimation>();
    move->SetTarget(scroller());
    move->SetValue(Noesis::Storyboard::TargetPropertyProperty, Noesis::String("Value"));
    move->SetValue(Noesis::FloatAnimation::EasingProperty, Noesis::FloatAnimation::Easing::Linear);
    move->SetValue(Noesis::AnimationTimeline::DurationProperty, Noesis::String("0:0:0.2"));
    move->SetTo(float(target));
    if (m_numberOfViews >= 4 && children > 0) {
        // The row takes the shorter way round.
        float start = scrollValue();
        const float half = float(children) / 2.0f;
        while (start > float(target) + half) {
            start -= float(children);
        }
        while (start < float(target) - half) {
            start += float(children);
        }
        move->SetFrom(start);
    }
    m_selectAnimation->AddChild(move);
    if (Noesis::FrameworkElement* frame = named("Border")) {
        const Noesis::Ptr<Noesis::FloatAnimationUsingKeyFrames> reappear =
            Noesis::MakePtr<Noesis::FloatAnimationUsingKeyFrames>();
        reappear->SetTarget(frame);
        reappear->SetValue(Noesis::Storyboard::TargetPropertyProperty, Noesis::String("Opacity"));
        reappear->AddKeyFrame(0.0, 0.0f);
        reappear->AddKeyFrame(0.2, 0.0f);
        reappear->AddKeyFrame(0.5, 1.0f);
        m_selectAnimation->AddChild(reappear);
    }
    m_selectAnimation->Completed() += [this](Noesis::BaseComponent*, const Noesis::RoutedEventArgs&) {
        if (m_selectAnimation) {
            m_selectAnimation->Stop();
            m_selectAnimation.Reset();
        }
    };
    m_selectAnimation->Begin(clockElement());

    m_selectedIndex = target;
    if (m_selectedIndex >= m_numberOfViews) {
        m_selectedIndex -= m_numberOfViews;
    }
    setScrollValue(float(m_selectedIndex));
    if (m_viewModel) {
        m_viewModel->selectView(std::size_t(std::max<std::int64_t>(m_selectedIndex, 0)));
    }
}

} // namespace vistrel::renderer::rl::gui::noesis
