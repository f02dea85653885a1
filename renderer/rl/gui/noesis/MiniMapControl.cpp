/*
 * Draws a map picture with the viewer's marker at its centre, and turns clicks and wheel movements
 * into world positions and map sizes. The dependency properties hold the positions, scale,
 * translation and rotation, while the view model in the data context holds the world size that the
 * map covers. A change of either position property recomputes the translation, and the next
 * rendering shifts the picture under the fixed marker. A click runs the other way, from pixels to
 * world coordinates, and ends in SpectatorPosition. A change of layout size reaches the view model
 * through Resize. Without a view model the size, wheel and translation steps do nothing.
 */
#include "rl/gui/noesis/MiniMapControl.h"

#include "rl/gui/kit/DependencyProperty.h"
#include "rl/gui/kit/DrawingContext.h"
#include "rl/gui/kit/GUI.h"
#include "rl/gui/kit/TextureSource.h"
#include "rl/gui/noesis/MiniMapViewModel.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::gui::noesis {

namespace {

using Noesis::DependencyProperty;
using Noesis::PropertyFlags::AffectsRender;

// The marker: an arrow of this length (pixels) pointing along the viewer's heading.
constexpr float MarkerLength = 14.0f;
const Noesis::Color MarkerColour{1.0f, 0.549f, 0.102f, 1.0f};

// Serves both position properties, with the new value as the reference point. Setting
// SpectatorPosition therefore moves the picture by the offset between CurrentPos and the viewer,
// and a reference equal to CurrentPos gives a translation of zero.
void positionChanged(Noesis::DependencyObject& object, const Noesis::DependencyPropertyChangedEventArgs& args)
{
    if (auto* control = dynamic_cast<MiniMapControl*>(&object)) {
        SetMinimapTextureTranslation(*control, Noesis::Boxing::Unbox<Noesis::Vector3>(args.newValue));
        control->InvalidateVisual();
    }
}

// The properties below are filled in during static initialisation. Fetching the owner type through
// a function builds it on first use, so the result does not depend on the order in which static
// objects are set up.
const Noesis::TypeClass* ownerType()
{
    return MiniMapControl::StaticGetClassType();
}

} // namespace

const Noesis::TypeClass* MiniMapControl::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<MiniMapControl>("Vistrel.Ui.MiniMapControl", Noesis::UserControl::StaticGetClassType())
            .Build();
    return type;
}

const DependencyProperty* MiniMapControl::TextureSourceProperty = DependencyProperty::Register(
    "TextureSource", ownerType(), Noesis::ValueKind::Object, Noesis::Ptr<Noesis::BaseComponent>(), AffectsRender);
const DependencyProperty* MiniMapControl::TranslationXProperty =
    DependencyProperty::Register("TranslationX", ownerType(), 0.0f, AffectsRender);
const DependencyProperty* MiniMapControl::TranslationYProperty =
    DependencyProperty::Register("TranslationY", ownerType(), 0.0f, AffectsRender);
const DependencyProperty* MiniMapControl::CurrentPosProperty = DependencyProperty::Register(
    "CurrentPos", ownerType(), Noesis::Vector3{}, AffectsRender,
    [](Noesis::DependencyObject& object, const Noesis::DependencyPropertyChangedEventArgs& args) {
        positionChanged(object, args);
    });
const DependencyProperty* MiniMapControl::SpectatorOrientationProperty =
    DependencyProperty::Register("SpectatorOrientation", ownerType(), 0.0f, AffectsRender);
const DependencyProperty* MiniMapControl::SpectatorPositionProperty = DependencyProperty::Register(
    "SpectatorPosition", ownerType(), Noesis::Vector3{}, AffectsRender,
    [](Noesis::DependencyObject& object, const Noesis::DependencyPropertyChangedEventArgs& args) {
        positionChanged(object, args);
    });
// The default of 0 keeps the picture from being drawn: OnRender leaves it out until the scale is
// positive, and shows just the marker.
const DependencyProperty* MiniMapControl::ScaleProperty =
    DependencyProperty::Register("Scale", ownerType(), 0.0f, AffectsRender);
const DependencyProperty* MiniMapControl::TrueNorthRotationOffsetProperty =
    DependencyProperty::Register("TrueNorthRotationOffset", ownerType(), 0.0f, AffectsRender);

MiniMapControl::MiniMapControl()
{
    InitializeComponent(this);
}

void MiniMapControl::InitializeComponent(Noesis::BaseComponent* component)
{
    // The loader holds the control while it fills it; the control is not yet owned by anyone.
    component->AddReference();
    Noesis::GUI::LoadComponent(component, "MiniMapControl.xaml");
    component->ReleaseKeepAlive();
}

Noesis::Vector3 MiniMapControl::GetCurrentPos() const
{
    return GetValue<Noesis::Vector3>(CurrentPosProperty);
}

Noesis::Vector3 MiniMapControl::GetSpectatorPosition() const
{
    return GetValue<Noesis::Vector3>(SpectatorPositionProperty);
}

void MiniMapControl::SetSpectatorPosition(const Noesis::Vector3& position)
{
    SetValue(SpectatorPositionProperty, position);
}

float MiniMapControl::GetScale() const
{
    return GetValue<float>(ScaleProperty);
}

float MiniMapControl::GetTranslationX() const
{
    return GetValue<float>(TranslationXProperty);
}

void MiniMapControl::SetTranslationX(float x)
{
    SetValue(TranslationXProperty, x);
}

float MiniMapControl::GetTranslationY() const
{
    return GetValue<float>(TranslationYProperty);
}

void MiniMapControl::SetTranslationY(float y)
{
    SetValue(TranslationYProperty, y);
}

float MiniMapControl::GetTrueNorthRotationOffset() const
{
    return GetValue<float>(TrueNorthRotationOffsetProperty);
}

float MiniMapControl::GetSizeMultiplier() const
{
    const MiniMapViewModel* model = detail::getViewModel(*this);
    // A factor of 1 leaves the world size unchanged, so callers can multiply by it without a test
    // of their own.
    return model != nullptr ? model->getSizeMultiplier() : 1.0f;
}

// Undoes the drawing steps in reverse: offset from the centre, scale, translation, then a fraction
// of the element's size that is multiplied by the world size. With width 200, scale 1, no
// translation or rotation, x at 150, a world width of 100 and multiplier 2, u is 0.25, which is 50
// world units from CurrentPos.
Noesis::Point MiniMapControl::ToWorld2D(const Noesis::FrameworkElement& element, const Noesis::Point& screenPoint) const
{
    const Noesis::Point q = element.PointFromScreen(screenPoint);
    const float width = element.GetActualWidth();
    const float height = element.GetActualHeight();
    const float scale = GetScale();
    const MiniMapViewModel* model = detail::getViewModel(*this);
    const Noesis::Vector3 dimensions = model != nullptr ? model->getWorldSpaceMinimapDimensions() : Noesis::Vector3{};
    const float multiplier = GetSizeMultiplier();
    const float u = ((q.x - width * 0.5f) / scale - GetTranslationX()) / width;
    const float v = ((q.y - height * 0.5f) / scale - GetTranslationY()) / height;
    // The rotation has the opposite sign to the one in SetMinimapTextureTranslation, because this
    // goes from picture to world and that one from world to picture. The two signs must change
    // together.
    const Noesis::Point turned = Rotate(Noesis::Point(dimensions.x * multiplier * u, dimensions.y * multiplier * v),
                                        GetTrueNorthRotationOffset());
    const Noesis::Vector3 centre = GetCurrentPos();
    // The map lies in the world's x and z plane, so the y of the returned point is a world z.
    return {turned.x + centre.x, turned.y + centre.z};
}

void MiniMapControl::UIElement_OnMouseWheel(Noesis::UIElement*, Noesis::MouseWheelEventArgs& args)
{
    MiniMapViewModel* model = detail::getViewModel(*this);
    if (model == nullptr) {
        return;
    }
    const Noesis::Vector3 d = model->getWorldSpaceMinimapDimensions();
    const float width = GetActualWidth();
    const float height = GetActualHeight();
    const float diagonal = std::sqrt(width * width + height * height);
    // The diagonal is zero for a control without a size, and it is a divisor below.
    if (diagonal <= 0.0f) {
        return;
    }
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A wheel reports 120 for one notch, so a rotation of 60 from a finer wheel counts as half a
    // notch, and the sign gives the direction.
    const float notches = static_cast<float>(args.wheelRotation) / 120.0f;
    // The floor of 1.1 takes over for lengths below about 3, including a length of zero, whose
    // logarithm is minus infinity.
    const float step = std::max(1.1f, std::log(length)) * notches * 3.3f;
    model->setWorldSpaceMinimapDimensions(
        {d.x - width / diagonal * length * step, d.y - height / diagonal * length * step, 0.0f});
}

void MiniMapControl::UIElement_OnMouseDown(Noesis::UIElement* sender, Noesis::MouseButtonEventArgs& args)
{
    const auto* element = dynamic_cast<const Noesis::FrameworkElement*>(sender);
    if (element == nullptr) {
        return;
    }
    const Noesis::Point place = ToWorld2D(*element, args.position);
    // The y of place goes into world z, and the height is taken from CurrentPos because a click on
    // a flat map carries none. Setting the property also recomputes the translation through
    // positionChanged.
    SetSpectatorPosition({place.x, GetCurrentPos().y, place.y});
}

void MiniMapControl::MiniMapControl_OnSizeChanged(float width, float height)
{
    Resize(*this, width, height);
}

// Accepts each point it is asked about, so a click counts even where no picture is drawn.
bool MiniMapControl::HitTestCore(const Noesis::Point&) const
{
    return true;
}

void MiniMapControl::OnRender(Noesis::DrawingContext& context) const
{
    Noesis::UserControl::OnRender(context);
    const Noesis::Rect area = m_layoutRect;
    if (area.width <= 0.0f || area.height <= 0.0f) {
        return;
    }
    // The local Ptr holds the source while the raw picture pointer is in use.
    const Noesis::Ptr<Noesis::BaseComponent> source = GetValueObject(TextureSourceProperty);
    const auto* picture = dynamic_cast<const Noesis::TextureSource*>(source.GetPtr());
    const float scale = GetScale();
    // The scale is a divisor in the texture coordinates, so it must be positive. With width 200,
    // scale 2 and no translation, u runs from 0.25 to 0.75, the middle half of the picture; a
    // translation of 10 makes that 0.2 to 0.7, which moves the picture to the right.
    if (picture != nullptr && picture->GetTexture() != nullptr && scale > 0.0f) {
        // The picture, scaled about the centre and shifted by the translation: the part of it
        // that falls on the control, as texture coordinates.
        const float u0 = ((-area.width * 0.5f) / scale - GetTranslationX()) / area.width + 0.5f;
        const float u1 = ((area.width * 0.5f) / scale - GetTranslationX()) / area.width + 0.5f;
        const float v0 = ((-area.height * 0.5f) / scale - GetTranslationY()) / area.height + 0.5f;
        const float v1 = ((area.height * 0.5f) / scale - GetTranslationY()) / area.height + 0.5f;
        context.DrawImage(area, picture->GetTexture(), Noesis::Rect{u0, v0, u1 - u0, v1 - v0});
    }
    // The viewer's marker at the centre, turned clockwise on the screen by its heading.
    const Noesis::Point centre(area.x + area.width * 0.5f, area.y + area.height * 0.5f);
    const float heading = GetValue<float>(SpectatorOrientationProperty);
    const auto corner = [&](float x, float y) {
        const Noesis::Point turned = Rotate(Noesis::Point(x, y), heading);
        return Noesis::Point(centre.x + turned.x, centre.y + turned.y);
    };
    // With a length of 14, half is 7: the tip is at (0, -7), the back corners at (5.6, 7) and
    // (-5.6, 7), and the notch between them at (0, 2.8). Screen y grows downwards, so a heading of
    // 0 points up.
    const float half = MarkerLength * 0.5f;
    context.DrawQuad(corner(0.0f, -half), corner(half * 0.8f, half), corner(0.0f, half * 0.4f),
                     corner(-half * 0.8f, half), MarkerColour);
}

void MiniMapControl::OnMouseWheel(Noesis::MouseWheelEventArgs& args)
{
    UIElement_OnMouseWheel(this, args);
}

void MiniMapControl::OnMouseLeftButtonDown(Noesis::MouseButtonEventArgs& args)
{
    UIElement_OnMouseDown(this, args);
    // Marks the click as dealt with, so that elements further up the tree do not act on it as
    // well.
    args.handled = true;
}

Noesis::Size MiniMapControl::ArrangeOverride(const Noesis::Rect& rect)
{
    const Noesis::Size used = Noesis::UserControl::ArrangeOverride(rect);
    // Layout can run often with the same result, so the view model hears only of real changes. An
    // empty size is stored but not passed on; going from 200 by 100 to zero and back therefore
    // reports 200 by 100 again.
    if (used.width != m_arrangedSize.width || used.height != m_arrangedSize.height) {
        m_arrangedSize = used;
        if (used.width > 0.0f && used.height > 0.0f) {
            MiniMapControl_OnSizeChanged(used.width, used.height);
        }
    }
    return used;
}

// Keeps the world diagonal and divides it anew by the control's proportions, so the map is not
// stretched. A world size of 30 by 40 has diagonal 50; on a control of 200 by 150, with diagonal
// 250, it becomes 40 by 30.
void Resize(MiniMapControl& control, float width, float height)
{
    MiniMapViewModel* model = detail::getViewModel(control);
    if (model == nullptr) {
        return;
    }
    const Noesis::Vector3 d = model->getWorldSpaceMinimapDimensions();
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const float diagonal = std::sqrt(width * width + height * height);
    if (diagonal > 0.0f) {
        model->setWorldSpaceMinimapDimensions({width / diagonal * length, height / diagonal * length, 0.0f});
    }
    // The conversion drops fractions, so a width of 199.9 gives a resolution of 199.
    model->setResolution(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

// Converts the world offset between CurrentPos and the reference into pixels. With an offset of
// 10, a width of 200 inside the border, a shown world width of 100 and multiplier 2, the shift is
// 10 * 200 / 200, which is 10 pixels before scaling.
void SetMinimapTextureTranslation(MiniMapControl& control, const Noesis::Vector3& reference)
{
    const MiniMapViewModel* model = detail::getViewModel(control);
    if (model == nullptr) {
        return;
    }
    const Noesis::Vector3 centre = control.GetCurrentPos();
    const float dx = centre.x - reference.x;
    const float dz = centre.z - reference.z;
    const Noesis::Vector3 shown = model->getWorldSpaceMinimapDimensions();
    const float multiplier = model->getSizeMultiplier();
    const Noesis::Thickness border = control.GetValue<Noesis::Thickness>(Noesis::Control::BorderThicknessProperty);
    const float width = control.GetActualWidth() - (border.left + border.right);
    const float height = control.GetActualHeight() - (border.top + border.bottom);
    const Noesis::Point shift(dx * width / (shown.x * multiplier), dz * height / (shown.y * multiplier));
    const Noesis::Point turned = Rotate(shift, -control.GetTrueNorthRotationOffset());
    // Both values go through dependency properties that affect rendering, so storing them is
    // enough to have the control drawn again.
    control.SetTranslationX(turned.x);
    control.SetTranslationY(turned.y);
}

Noesis::Point GetCenter(const Noesis::FrameworkElement& element)
{
    return {element.GetActualWidth() * 0.5f, element.GetActualHeight() * 0.5f};
}

namespace detail {
// The result is null both when no data context is set and when it is of another type, as can
// happen before the view is bound. Callers have to test it before use.
MiniMapViewModel* getViewModel(const MiniMapControl& control)
{
    return dynamic_cast<MiniMapViewModel*>(control.GetDataContext());
}
} // namespace detail

} // namespace vistrel::renderer::rl::gui::noesis
