#pragma once

// Timed changes of a property: a float animation moves its target property (named by the
// attached "Storyboard.TargetProperty") from "From" to "To" over "Duration" after "BeginTime"
// (both "h:m:s" times), eased ("Easing": a quadratic ease in and out by default, none, or a
// quadratic ease out); an animation may name an object of its own to change (`SetTarget`,
// through that object's reflected property) instead of the storyboard's target; a
// storyboard runs its animations on one target, on the clock of the view that shows the target,
// and raises `Completed` when the last one has ended. A target outside a view takes the end
// values at once. Beginning a storyboard again starts it over.

#include "rl/gui/kit/DependencyObject.h"
#include "rl/gui/kit/RoutedEvents.h"

#include <cstdint>
#include <vector>

namespace Noesis {

class UIElement;

class FloatAnimation : public DependencyObject {
    NS_DECLARE_REFLECTION(FloatAnimation)
public:
    static const DependencyProperty* FromProperty;
    static const DependencyProperty* ToProperty;
    static const DependencyProperty* DurationProperty;
    static const DependencyProperty* BeginTimeProperty;
    static const DependencyProperty* EasingProperty;
    enum class Easing : int32_t { QuadraticInOut = 0, Linear = 1, PowerOut = 2 };

    // NaN: the target's value when the storyboard begins.
    float GetFrom() const { return GetValue<float>(FromProperty); }
    void SetFrom(float from) { SetValue(FromProperty, from); }
    float GetTo() const { return GetValue<float>(ToProperty); }
    void SetTo(float to) { SetValue(ToProperty, to); }
    // Seconds, from the property's "h:m:s" text; 0 for a text that is not a time.
    double GetDurationSeconds() const;
    double GetBeginSeconds() const;
    // The value at `elapsed` seconds after the storyboard began.
    float ValueAt(double elapsed, float from) const;

    // The object whose reflected property (named by "Storyboard.TargetProperty") this animation
    // changes, instead of the storyboard's target; null: the storyboard's target.
    void SetTarget(BaseComponent* target) { m_explicitTarget = Ptr<BaseComponent>(target); }
    BaseComponent* GetTarget() const noexcept { return m_explicitTarget; }

private:
    Ptr<BaseComponent> m_explicitTarget;
};

class Storyboard : public DependencyObject {
    NS_DECLARE_REFLECTION(Storyboard)
public:
    static const DependencyProperty* TargetPropertyProperty;

    ~Storyboard() override;

    void AddChild(Ptr<FloatAnimation> animation) { m_children.push_back(std::move(animation)); }
    size_t GetChildrenCount() const noexcept { return m_children.size(); }
    FloatAnimation* GetChild(size_t index) const noexcept
    {
        return index < m_children.size() ? m_children[index].GetPtr() : nullptr;
    }
    void Begin(UIElement* target);
    void Stop();
    bool IsRunning() const noexcept { return m_target != nullptr; }
    Delegate<void(BaseComponent*, const RoutedEventArgs&)>& Completed() { return m_completed; }

private:
    // Applies the animations at the view's time; true once all have ended.
    bool apply(double time);
    float read(const FloatAnimation& animation) const;
    void write(const FloatAnimation& animation, float value) const;
    void finish();

    std::vector<Ptr<FloatAnimation>> m_children;
    std::vector<float> m_from;
    Ptr<UIElement> m_target;
    uint64_t m_clockToken = 0;
    double m_start = -1.0;
    Delegate<void(BaseComponent*, const RoutedEventArgs&)> m_completed;
};

// "h:m:s" (seconds may have a fraction), "m:s" or "s" as seconds; false for any other text.
bool ParseTimeSpan(const std::string& text, double& seconds);

} // namespace Noesis
