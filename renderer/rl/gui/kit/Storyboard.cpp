#include "rl/gui/kit/Storyboard.h"

#include "rl/gui/kit/UIElement.h"
#include "rl/gui/kit/View.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Noesis {

const TypeClass* AnimationTimeline::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<AnimationTimeline>("AnimationTimeline", DependencyObject::StaticGetClassType()).Build();
    return type;
}

const TypeClass* FloatAnimation::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<FloatAnimation>("FloatAnimation", AnimationTimeline::StaticGetClassType()).Build();
    return type;
}

const TypeClass* FloatAnimationUsingKeyFrames::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<FloatAnimationUsingKeyFrames>("FloatAnimationUsingKeyFrames",
                                                                             AnimationTimeline::StaticGetClassType())
                                       .Build();
    return type;
}

const TypeClass* ColorAnimationUsingKeyFrames::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<ColorAnimationUsingKeyFrames>("ColorAnimationUsingKeyFrames",
                                                                             AnimationTimeline::StaticGetClassType())
                                       .Build();
    return type;
}

const TypeClass* Storyboard::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<Storyboard>("Storyboard", DependencyObject::StaticGetClassType()).Build();
    return type;
}

const DependencyProperty* AnimationTimeline::DurationProperty =
    DependencyProperty::Register("Duration", AnimationTimeline::StaticGetClassType(), String("0:0:0"));
const DependencyProperty* AnimationTimeline::BeginTimeProperty =
    DependencyProperty::Register("BeginTime", AnimationTimeline::StaticGetClassType(), String("0:0:0"));
const DependencyProperty* AnimationTimeline::FillBehaviorProperty =
    DependencyProperty::Register("FillBehavior", AnimationTimeline::StaticGetClassType(), FillBehavior::HoldEnd,
                                 PropertyFlags::None, {}, {"HoldEnd", "Stop"});
const DependencyProperty* FloatAnimation::FromProperty =
    DependencyProperty::Register("From", FloatAnimation::StaticGetClassType(), std::numeric_limits<float>::quiet_NaN());
const DependencyProperty* FloatAnimation::ToProperty =
    DependencyProperty::Register("To", FloatAnimation::StaticGetClassType(), 0.0f);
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

double AnimationTimeline::GetDurationSeconds() const
{
    return secondsOf(*this, DurationProperty);
}

double AnimationTimeline::GetBeginSeconds() const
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

Ptr<BaseComponent> FloatAnimation::AnimatedValue(double elapsed, const BaseComponent* start) const
{
    const float from = GetFrom();
    return Boxing::Box(ValueAt(elapsed, std::isnan(from) ? UnboxAny<float>(start) : from));
}

namespace {
float mix(float a, float b, double t)
{
    return a + float(t) * (b - a);
}
Color mix(const Color& a, const Color& b, double t)
{
    return Color{mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
} // namespace

template <typename T>
double KeyFrameAnimation<T>::GetEndSeconds() const
{
    const double last = m_keyFrames.empty() ? 0.0 : m_keyFrames.back().first;
    return GetBeginSeconds() + std::max(GetDurationSeconds(), last);
}

template <typename T>
T KeyFrameAnimation<T>::ValueAt(double elapsed, const T& start) const
{
    const double time = elapsed - GetBeginSeconds();
    double previousTime = 0.0;
    T previous = start;
    for (const auto& [keyTime, value] : m_keyFrames) {
        if (time < keyTime) {
            const double span = keyTime - previousTime;
            return span > 0.0 ? mix(previous, value, std::clamp((time - previousTime) / span, 0.0, 1.0)) : previous;
        }
        previousTime = keyTime;
        previous = value;
    }
    return previous;
}

template <typename T>
Ptr<BaseComponent> KeyFrameAnimation<T>::AnimatedValue(double elapsed, const BaseComponent* start) const
{
    return Boxing::Box(ValueAt(elapsed, start != nullptr ? UnboxAny<T>(start) : T{}));
}

template class KeyFrameAnimation<float>;
template class KeyFrameAnimation<Color>;

Storyboard::~Storyboard()
{
    detach();
    // What the storyboard still shows stays, as the properties' own values.
    for (Written& written : m_written) {
        commit(written);
    }
}

void Storyboard::commit(Written& written) const
{
    if (written.held && written.dependency != nullptr && written.object) {
        auto& object = static_cast<DependencyObject&>(*written.object);
        object.SetValueObject(written.dependency, object.GetValueObject(written.dependency));
        object.ClearAnimatedValue(written.dependency);
    }
    written.held = false;
}

Storyboard::Written Storyboard::resolve(const AnimationTimeline& timeline) const
{
    Written written;
    written.object = Ptr<BaseComponent>(timeline.GetTarget() != nullptr ? timeline.GetTarget() : m_target.GetPtr());
    const std::string name = timeline.GetValue<String>(TargetPropertyProperty);
    auto* dependencyObject = dynamic_cast<DependencyObject*>(written.object.GetPtr());
    written.dependency =
        dependencyObject != nullptr ? DependencyProperty::Find(written.object->GetClassType(), name) : nullptr;
    if (written.dependency != nullptr) {
        written.start = dependencyObject->GetValueObject(written.dependency);
    } else if (const PropertyInfo* info = written.object->GetClassType()->FindProperty(name);
               info != nullptr && info->set) {
        written.reflected = info;
        written.start = info->get(*written.object);
        written.own = written.start;
    }
    return written;
}

void Storyboard::Begin(UIElement* target)
{
    detach();
    if (target == nullptr) {
        Stop();
        return;
    }
    m_target = Ptr<UIElement>(target);
    // Begun again, the timelines start from what is shown; what they no longer change is let go,
    // and a reflected property keeps the value to be given back from its first beginning.
    std::vector<Written> earlier = std::move(m_written);
    m_written.clear();
    for (const Ptr<AnimationTimeline>& timeline : m_children) {
        Written written = resolve(*timeline);
        for (Written& before : earlier) {
            if (before.object == written.object && before.dependency == written.dependency
                && before.reflected == written.reflected && before.held) {
                written.held = true;
                written.own = before.own;
                before.held = false;
            }
        }
        m_written.push_back(std::move(written));
    }
    for (Written& before : earlier) {
        release(before);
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
        const AnimationTimeline& timeline = *m_children[i];
        Written& written = m_written[i];
        const bool over = elapsed >= timeline.GetEndSeconds();
        ended = ended && over;
        if (over
            && timeline.GetValue<AnimationTimeline::FillBehavior>(AnimationTimeline::FillBehaviorProperty)
                   == AnimationTimeline::FillBehavior::Stop) {
            release(written);
            continue;
        }
        write(written, timeline.AnimatedValue(elapsed, written.start));
    }
    return ended;
}

void Storyboard::write(Written& written, Ptr<BaseComponent> value) const
{
    if (written.dependency != nullptr) {
        static_cast<DependencyObject&>(*written.object).SetAnimatedValue(written.dependency, std::move(value));
        written.held = true;
    } else if (written.reflected != nullptr) {
        written.held = true;
        written.reflected->set(*written.object, value);
        // The object draws through the storyboard's target.
        m_target->InvalidateVisual();
    }
}

void Storyboard::release(Written& written) const
{
    if (!written.held || !written.object) {
        return;
    }
    written.held = false;
    if (written.dependency != nullptr) {
        static_cast<DependencyObject&>(*written.object).ClearAnimatedValue(written.dependency);
    } else if (written.reflected != nullptr) {
        written.reflected->set(*written.object, written.own);
        if (m_target) {
            m_target->InvalidateVisual();
        } else if (auto* element = dynamic_cast<UIElement*>(written.object.GetPtr())) {
            element->InvalidateVisual();
        }
    }
}

void Storyboard::finish()
{
    // A completion handler may let go of the storyboard.
    const Ptr<Storyboard> keep(this);
    detach();
    // The target often holds the storyboard: once it has ended, it holds the target no longer,
    // and what it shows on the target itself stays as the target's own values.
    for (Written& written : m_written) {
        if (written.object.GetPtr() == m_target.GetPtr()) {
            commit(written);
            written.object.Reset();
        }
    }
    m_target.Reset();
    RoutedEventArgs args;
    args.source = nullptr;
    m_completed(this, args);
}

void Storyboard::detach()
{
    if (m_target && m_clockToken != 0) {
        if (View* view = m_target->GetView()) {
            view->Rendering().Remove(m_clockToken);
        }
    }
    m_clockToken = 0;
}

void Storyboard::Stop()
{
    detach();
    for (Written& written : m_written) {
        release(written);
    }
    m_written.clear();
    m_target.Reset();
}

} // namespace Noesis
