#include "rl/gui/kit/Storyboard.h"

#include "rl/gui/kit/UIElement.h"
#include "rl/gui/kit/View.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Noesis {

const TypeClass* FloatAnimation::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<FloatAnimation>("FloatAnimation", DependencyObject::StaticGetClassType()).Build();
    return type;
}

const TypeClass* Storyboard::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<Storyboard>("Storyboard", DependencyObject::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* FloatAnimation::FromProperty =
    DependencyProperty::Register("From", FloatAnimation::StaticGetClassType(), std::numeric_limits<float>::quiet_NaN());
const DependencyProperty* FloatAnimation::ToProperty =
    DependencyProperty::Register("To", FloatAnimation::StaticGetClassType(), 0.0f);
const DependencyProperty* FloatAnimation::DurationProperty =
    DependencyProperty::Register("Duration", FloatAnimation::StaticGetClassType(), String("0:0:0"));
const DependencyProperty* FloatAnimation::BeginTimeProperty =
    DependencyProperty::Register("BeginTime", FloatAnimation::StaticGetClassType(), String("0:0:0"));
const DependencyProperty* FloatAnimation::EasingProperty =
    DependencyProperty::Register("Easing", FloatAnimation::StaticGetClassType(), Easing::QuadraticInOut,
                                 PropertyFlags::None, {}, {"QuadraticInOut", "Linear", "PowerOut"});
const DependencyProperty* Storyboard::TargetPropertyProperty =
    DependencyProperty::Register("TargetProperty", Storyboard::StaticGetClassType(), String());

bool ParseTimeSpan(const std::string& text, double& seconds)
{
    double total = 0.0;
    size_t start = 0;
    int parts = 0;
    while (start <= text.size()) {
        const size_t colon = text.find(':', start);
        const size_t end = colon == std::string::npos ? text.size() : colon;
        double part = 0.0;
        const auto result = std::from_chars(text.data() + start, text.data() + end, part);
        if (result.ec != std::errc() || result.ptr != text.data() + end || !std::isfinite(part) || part < 0.0
            || ++parts > 3) {
            return false;
        }
        total = total * 60.0 + part;
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    seconds = total;
    return true;
}

namespace {
double secondsOf(const DependencyObject& object, const DependencyProperty* property)
{
    double seconds = 0.0;
    return ParseTimeSpan(object.GetValue<String>(property), seconds) ? seconds : 0.0;
}
} // namespace

double FloatAnimation::GetDurationSeconds() const
{
    return secondsOf(*this, DurationProperty);
}

double FloatAnimation::GetBeginSeconds() const
{
    return secondsOf(*this, BeginTimeProperty);
}

float FloatAnimation::ValueAt(double elapsed, float from) const
{
    const double duration = GetDurationSeconds();
    const double t = duration > 0.0 ? std::clamp((elapsed - GetBeginSeconds()) / duration, 0.0, 1.0)
                                    : (elapsed >= GetBeginSeconds() ? 1.0 : 0.0);
    double eased = t;
    switch (GetValue<Easing>(EasingProperty)) {
    case Easing::QuadraticInOut:
        eased = t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
        break;
    case Easing::PowerOut:
        eased = 1.0 - (1.0 - t) * (1.0 - t);
        break;
    case Easing::Linear:
        break;
    }
    return from + float(eased) * (GetTo() - from);
}

Storyboard::~Storyboard()
{
    Stop();
}

void Storyboard::Begin(UIElement* target)
{
    Stop();
    if (target == nullptr) {
        return;
    }
    m_target = Ptr<UIElement>(target);
    m_from.clear();
    for (const Ptr<FloatAnimation>& animation : m_children) {
        const float from = animation->GetFrom();
        m_from.push_back(std::isnan(from) ? read(*animation) : from);
    }
    View* view = target->GetView();
    // The storyboard's time starts at the view's current time.
    m_start = view != nullptr ? view->GetTime() : 0.0;
    if (view == nullptr) {
        apply(std::numeric_limits<double>::infinity());
        finish();
        return;
    }
    // The owner of the storyboard keeps it while it runs; going, it stops it (destructor).
    m_clockToken = view->Rendering() += [this](double time) {
        if (apply(time - m_start)) {
            finish();
        }
    };
}

bool Storyboard::apply(double elapsed)
{
    bool ended = true;
    for (size_t i = 0; i < m_children.size(); ++i) {
        const FloatAnimation& animation = *m_children[i];
        write(animation, animation.ValueAt(elapsed, m_from[i]));
        ended = ended && elapsed >= animation.GetBeginSeconds() + animation.GetDurationSeconds();
    }
    return ended;
}

float Storyboard::read(const FloatAnimation& animation) const
{
    const std::string name = animation.GetValue<String>(TargetPropertyProperty);
    if (BaseComponent* object = animation.GetTarget()) {
        const PropertyInfo* info = object->GetClassType()->FindProperty(name);
        return info != nullptr ? Boxing::Unbox<float>(info->get(*object)) : 0.0f;
    }
    const DependencyProperty* property = DependencyProperty::Find(m_target->GetClassType(), name);
    return property != nullptr ? m_target->GetValue<float>(property) : 0.0f;
}

void Storyboard::write(const FloatAnimation& animation, float value) const
{
    const std::string name = animation.GetValue<String>(TargetPropertyProperty);
    if (BaseComponent* object = animation.GetTarget()) {
        if (const PropertyInfo* info = object->GetClassType()->FindProperty(name); info != nullptr && info->set) {
            const Ptr<BaseComponent> boxed = Boxing::Box(value);
            info->set(*object, boxed);
            // The object draws through the storyboard's target.
            m_target->InvalidateVisual();
        }
        return;
    }
    if (const DependencyProperty* property = DependencyProperty::Find(m_target->GetClassType(), name)) {
        m_target->SetValue(property, value);
    }
}

void Storyboard::finish()
{
    // A completion handler may let go of the storyboard.
    const Ptr<Storyboard> keep(this);
    Stop();
    RoutedEventArgs args;
    args.source = nullptr;
    m_completed(this, args);
}

void Storyboard::Stop()
{
    if (m_target && m_clockToken != 0) {
        if (View* view = m_target->GetView()) {
            view->Rendering().Remove(m_clockToken);
        }
    }
    m_clockToken = 0;
    m_target.Reset();
}

} // namespace Noesis
