#include "rl/gui/kit/View.h"

#include "rl/gui/kit/Control.h"
#include "rl/gui/kit/FontCache.h"
#include "rl/gui/kit/Panel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace Noesis {

namespace {
// An element's children in the order they are drawn: a panel's by their z-index.
std::vector<UIElement*> drawOrder(const UIElement& element)
{
    if (const auto* panel = dynamic_cast<const Panel*>(&element)) {
        return panel->GetChildrenInDrawOrder();
    }
    std::vector<UIElement*> children;
    for (size_t i = 0; i < element.GetVisualChildrenCount(); ++i) {
        children.push_back(element.GetVisualChild(i));
    }
    return children;
}
} // namespace

View::View(FrameworkElement* content)
    : m_content(content)
{
    if (m_content) {
        m_content->SetView(this);
    }
}

View::~View()
{
    // The storyboards still running on this view's clock end at once, as one begun outside a view
    // does: a running storyboard holds its target, which often holds it, and nothing else would
    // end either. (A completion handler may begin another: a few rounds take those too.)
    for (int round = 0; round < 4 && !m_rendering.Empty(); ++round) {
        m_rendering(std::numeric_limits<double>::infinity());
    }
    Shutdown();
    if (m_content) {
        m_content->SetView(nullptr);
    }
}

void View::SetSize(uint32_t width, uint32_t height)
{
    if (width != m_width || height != m_height) {
        m_width = width;
        m_height = height;
        m_layoutDirty = true;
    }
}

bool View::Update(double timeInSeconds)
{
    m_time = timeInSeconds;
    m_rendering(timeInSeconds);
    if (m_toolTipElement != nullptr && !m_toolTipShown && !m_toolTipDismissed
        && m_time - m_toolTipSince >= ToolTipDelay) {
        m_toolTipShown = true;
        m_renderDirty = true;
    }
    if (m_layoutDirty) {
        layout();
    }
    return true;
}

void View::layout()
{
    m_layoutDirty = false;
    m_renderDirty = true;
    if (!m_content) {
        return;
    }
    const Size size{float(m_width), float(m_height)};
    m_content->Measure(size);
    m_content->Arrange(Rect{0.0f, 0.0f, size.width, size.height});
    m_content->RaiseLoaded();
    // Loaded handlers may change the tree: lay it out again once.
    if (m_layoutDirty) {
        m_layoutDirty = false;
        m_content->Measure(size);
        m_content->Arrange(Rect{0.0f, 0.0f, size.width, size.height});
    }
}

void View::Init(RenderDevice* device)
{
    m_device.Reset();
    m_device = Ptr<RenderDevice>(device);
    m_context = DrawingContext(device);
    m_renderDirty = true;
}

void View::Shutdown()
{
    m_context = DrawingContext(nullptr);
    m_device.Reset();
}

void View::draw(const UIElement& element, DrawingContext& context) const
{
    if (element.GetVisibility() != Visibility::Visible) {
        return;
    }
    const float opacity = element.GetOpacity();
    if (opacity <= 0.0f) {
        return;
    }
    context.PushOpacity(opacity);
    Point scale;
    Point shift;
    element.GetRenderPlacement(scale, shift);
    if (scale.x <= 0.0f || scale.y <= 0.0f) {
        context.PopOpacity();
        return;
    }
    const bool shifted = shift.x != 0.0f || shift.y != 0.0f || scale.x != 1.0f || scale.y != 1.0f;
    if (shifted) {
        context.PushTransform(scale, shift);
    }
    element.OnRender(context);
    const bool clips = element.ClipsChildren();
    if (clips) {
        context.PushClip(element.GetLayoutRect());
    }
    for (const UIElement* child : drawOrder(element)) {
        draw(*child, context);
    }
    if (clips) {
        context.PopClip();
    }
    if (shifted) {
        context.PopTranslate();
    }
    context.PopOpacity();
}

bool View::UpdateRenderTree()
{
    if (m_layoutDirty) {
        layout();
    }
    if (!m_renderDirty || !m_device) {
        return false;
    }
    m_renderDirty = false;
    m_context.Clear();
    if (m_content) {
        draw(*m_content, m_context);
    }
    if (m_toolTipShown) {
        drawToolTip(m_context);
    }
    return true;
}

void View::drawToolTip(DrawingContext& context) const
{
    TextStyle style;
    style.fontFamily = "LocaleFont";
    style.color = Color{1, 1, 1, 1};
    const TextLine line = GetFontCache().Layout(style.fontFamily, style.fontSize, m_toolTip);
    const float padding = 4.0f;
    const float width = line.width + 2.0f * padding;
    const float height = (line.height > 0.0f ? line.height : style.fontSize) + 2.0f * padding;
    // Below and right of the pointer, kept inside the view: above the pointer near the bottom,
    // left of it near the right edge.
    float x = std::min(m_pointer.x + 12.0f, float(m_width) - width - 2.0f);
    float y = m_pointer.y + 20.0f;
    if (y + height > float(m_height) - 2.0f) {
        y = m_pointer.y - height - 4.0f;
    }
    x = std::max(x, 2.0f);
    y = std::max(y, 2.0f);
    const Rect box{x, y, width, height};
    context.DrawRectangle(box, Color{0.125f, 0.125f, 0.125f, 0.94f});
    context.DrawFrame(box, Thickness{1.0f, 1.0f, 1.0f, 1.0f}, Color{1.0f, 0.549f, 0.102f, 1.0f});
    context.DrawText(Rect{x + padding, y + padding, line.width, height - 2.0f * padding}, m_toolTip, style);
}

void View::updateToolTip()
{
    const UIElement* element = nullptr;
    std::string text;
    for (const Ptr<UIElement>& hovered : m_hovered) {
        if (const auto* framework = dynamic_cast<const FrameworkElement*>(hovered.GetPtr())) {
            text = framework->GetToolTip();
            if (!text.empty()) {
                element = framework;
                break;
            }
        }
    }
    if (element == m_toolTipElement && text == m_toolTip) {
        return;
    }
    if (m_toolTipShown) {
        m_renderDirty = true;
    }
    m_toolTipElement = element;
    m_toolTip = text;
    m_toolTipSince = m_time;
    m_toolTipShown = false;
    m_toolTipDismissed = false;
}

void View::Render(bool flipY)
{
    if (!m_device || m_width == 0 || m_height == 0) {
        m_lastBatches = 0;
        return;
    }
    const auto& batches = m_context.GetBatches();
    m_lastBatches = batches.size();
    if (batches.empty()) {
        return;
    }
    const std::vector<uint8_t>& vertices = m_context.GetVertices();
    const std::vector<uint16_t>& indices = m_context.GetIndices();
    m_device->BeginRender(false);
    std::memcpy(m_device->MapVertices(uint32_t(vertices.size())), vertices.data(), vertices.size());
    m_device->UnmapVertices();
    std::memcpy(m_device->MapIndices(uint32_t(indices.size() * 2)), indices.data(), indices.size() * 2);
    m_device->UnmapIndices();
    // Window pixels (y down) to clip space; with flipY the top of the window is clip y = -1.
    const float sy = flipY ? 2.0f / float(m_height) : -2.0f / float(m_height);
    const std::array<float, 16> projection{2.0f / float(m_width), 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, -1.0f,
                                           flipY ? -1.0f : 1.0f,  0, 1};
    const float opacity = 1.0f;
    for (const DrawingContext::BatchRange& range : batches) {
        Batch batch;
        batch.shader = range.shader;
        // Colour writes and source-over blending.
        batch.renderState.v = 0x2 | (1 << 2);
        batch.vertexOffset = range.vertexOffset;
        batch.numVertices = range.numVertices;
        batch.startIndex = range.startIndex;
        batch.numIndices = range.numIndices;
        batch.projMtx = projection.data();
        batch.opacity = &opacity;
        if (range.shader == Shader::Number(Shader::Text, Shader::Solid)) {
            batch.glyphs = range.texture;
            batch.glyphsSampler.v = 0x08;
        } else if (range.shader == Shader::Number(Shader::Image, Shader::Solid)) {
            batch.image = range.texture;
            batch.imageSampler.v = 0x08;
        }
        m_device->DrawBatch(batch);
    }
    m_device->EndRender();
}

UIElement* View::HitTest(const Point& point) const
{
    return m_content ? VisualTreeHelper::HitTest(m_content, m_content->PointFromScreen(point)).visualHit : nullptr;
}

bool View::CaptureMouse(UIElement* element)
{
    m_captured = element;
    return true;
}

void View::OnElementRemoved(UIElement* element)
{
    for (UIElement* e = m_captured; e != nullptr; e = e->GetVisualParent()) {
        if (e == element) {
            m_captured = nullptr;
            break;
        }
    }
    std::erase_if(m_hovered, [element](const Ptr<UIElement>& hovered) {
        for (UIElement* e = hovered; e != nullptr; e = e->GetVisualParent()) {
            if (e == element) {
                return true;
            }
        }
        return false;
    });
    updateToolTip();
    if (element != nullptr) {
        FrameworkElement::RaiseUnloaded(*element);
    }
}

template <typename Args, typename Hook>
bool View::route(UIElement* target, Args& args, Hook hook, bool downwards)
{
    args.source = target;
    // The chain is held for the event: a handler may take elements out of the tree.
    std::vector<Ptr<UIElement>> chain;
    for (UIElement* element = target; element != nullptr; element = element->GetVisualParent()) {
        chain.emplace_back(element);
    }
    if (downwards) {
        std::reverse(chain.begin(), chain.end());
    }
    for (const Ptr<UIElement>& element : chain) {
        hook(*element, args);
        if (args.handled) {
            break;
        }
    }
    return args.handled;
}

template <typename Args, typename Hook>
bool View::tunnel(UIElement* target, Args& args, Hook hook)
{
    return route(target, args, hook, true);
}

void View::updatePointer(const Point& point)
{
    m_pointer = point;
    std::vector<Ptr<UIElement>> now;
    for (UIElement* element = HitTest(point); element != nullptr; element = element->GetVisualParent()) {
        now.emplace_back(element);
    }
    const auto contains = [](const std::vector<Ptr<UIElement>>& list, UIElement* element) {
        return std::any_of(list.begin(), list.end(), [element](const Ptr<UIElement>& e) { return e == element; });
    };
    MouseEventArgs args;
    args.position = point;
    for (const Ptr<UIElement>& element : m_hovered) {
        if (!contains(now, element)) {
            element->SetValue(UIElement::IsMouseOverProperty, false);
            element->OnMouseLeave(args);
            element->MouseLeave()(element, args);
        }
    }
    for (const Ptr<UIElement>& element : now) {
        if (!contains(m_hovered, element)) {
            element->SetValue(UIElement::IsMouseOverProperty, true);
            element->OnMouseEnter(args);
            element->MouseEnter()(element, args);
        }
    }
    m_hovered = std::move(now);
    updateToolTip();
}

bool View::MouseMove(int x, int y)
{
    const Point point{float(x), float(y)};
    updatePointer(point);
    UIElement* target = m_captured != nullptr ? m_captured : HitTest(point);
    if (target == nullptr) {
        return false;
    }
    MouseEventArgs args;
    args.position = point;
    return route(target, args, [](UIElement& element, MouseEventArgs& a) {
        element.OnMouseMove(a);
        element.MouseMove()(&element, a);
    });
}

bool View::MouseButtonDown(int x, int y, MouseButton button)
{
    return press(x, y, button, 1);
}

bool View::press(int x, int y, MouseButton button, int32_t clickCount)
{
    const Point point{float(x), float(y)};
    updatePointer(point);
    if (m_toolTipShown) {
        m_renderDirty = true;
    }
    m_toolTipShown = false;
    m_toolTipDismissed = true;
    // The target is held: a tunnelling handler may take it out of the tree.
    const Ptr<UIElement> target(m_captured != nullptr ? m_captured : HitTest(point));
    if (!target || button != MouseButton::Left) {
        return bool(target);
    }
    MouseButtonEventArgs args;
    args.position = point;
    args.changedButton = button;
    args.clickCount = clickCount;
    if (tunnel(target, args,
               [](UIElement& element, MouseButtonEventArgs& a) { element.PreviewMouseDown()(&element, a); })) {
        return true;
    }
    if (clickCount == 2 && tunnel(target, args, [](UIElement& element, MouseButtonEventArgs& a) {
            if (auto* control = dynamic_cast<Control*>(&element)) {
                control->PreviewMouseDoubleClick()(&element, a);
            }
        })) {
        return true;
    }
    return route(target.GetPtr(), args, [](UIElement& element, MouseButtonEventArgs& a) {
        element.OnMouseLeftButtonDown(a);
        element.MouseLeftButtonDown()(&element, a);
        // A control hears its double click even when its own press handling took the press.
        if (a.clickCount == 2) {
            if (auto* control = dynamic_cast<Control*>(&element)) {
                control->MouseDoubleClick()(&element, a);
            }
        }
    });
}

bool View::MouseButtonUp(int x, int y, MouseButton button)
{
    const Point point{float(x), float(y)};
    UIElement* target = m_captured != nullptr ? m_captured : HitTest(point);
    if (target == nullptr || button != MouseButton::Left) {
        return target != nullptr;
    }
    MouseButtonEventArgs args;
    args.position = point;
    args.changedButton = button;
    return route(target, args, [](UIElement& element, MouseButtonEventArgs& a) {
        element.OnMouseLeftButtonUp(a);
        element.MouseLeftButtonUp()(&element, a);
    });
}

bool View::MouseDoubleClick(int x, int y, MouseButton button)
{
    return press(x, y, button, 2);
}

bool View::MouseWheel(int x, int y, int wheelRotation)
{
    const Point point{float(x), float(y)};
    // The wheel may turn where no move was reported (the pointer came back into the window).
    updatePointer(point);
    const Ptr<UIElement> target(m_captured != nullptr ? m_captured : HitTest(point));
    if (!target) {
        return false;
    }
    MouseWheelEventArgs args;
    args.position = point;
    args.wheelRotation = wheelRotation;
    if (tunnel(target.GetPtr(), args, [](UIElement& element, MouseWheelEventArgs& a) {
            element.OnPreviewMouseWheel(a);
            element.PreviewMouseWheel()(&element, a);
        })) {
        return true;
    }
    return route(target.GetPtr(), args, [](UIElement& element, MouseWheelEventArgs& a) {
        element.OnMouseWheel(a);
        element.MouseWheel()(&element, a);
    });
}

namespace VisualTreeHelper {

HitTestResult HitTest(Visual* reference, const Point& point)
{
    HitTestResult result;
    if (reference == nullptr) {
        return result;
    }
    struct Search {
        static Visual* in(Visual* element, const Point& shifted)
        {
            // The point in the element's unshifted place.
            Point scale;
            Point shift;
            element->GetRenderPlacement(scale, shift);
            if (scale.x <= 0.0f || scale.y <= 0.0f) {
                return nullptr;
            }
            const Point point((shifted.x - shift.x) / scale.x, (shifted.y - shift.y) / scale.y);
            if (element->GetVisibility() != Visibility::Visible
                || !element->GetValue<bool>(UIElement::IsHitTestVisibleProperty)
                || (element->ClipsChildren() && !element->GetLayoutRect().Contains(point))) {
                return nullptr;
            }
            const std::vector<UIElement*> children = drawOrder(*element);
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                if (Visual* hit = in(*child, point)) {
                    return hit;
                }
            }
            return element->GetLayoutRect().Contains(point) && element->HitTestCore(point) ? element : nullptr;
        }
    };
    // The point is in the reference's own coordinates.
    const Rect& origin = reference->GetLayoutRect();
    result.visualHit = Search::in(reference, Point(point.x + origin.x, point.y + origin.y));
    return result;
}

size_t GetChildrenCount(Visual* visual)
{
    return visual != nullptr ? visual->GetVisualChildrenCount() : 0;
}

Visual* GetChild(Visual* visual, size_t index)
{
    return visual != nullptr && index < visual->GetVisualChildrenCount() ? visual->GetVisualChild(index) : nullptr;
}

Visual* GetParent(Visual* visual)
{
    return visual != nullptr ? visual->GetVisualParent() : nullptr;
}

} // namespace VisualTreeHelper

} // namespace Noesis
