#pragma once

// Timed changes of properties. A timeline changes one property (named by the attached
// "Storyboard.TargetProperty") of its storyboard's target, or of an object of its own
// (`SetTarget`), from "BeginTime" for "Duration" (both "h:m:s" times). A float animation moves it
// from "From" to "To", eased ("Easing": a quadratic ease in and out by default, none, or a
// quadratic ease out); key-frame animations (floats, colours) pass linearly through their key
// frames, starting from the value the property had when the storyboard began. A storyboard runs
// its timelines on one target, on the clock of the view that shows the target, and raises
// `Completed` when the last one has ended. A dependency property takes the animated value over
// its own ("FillBehavior" HoldEnd, the default: held after the end until the storyboard stops;
// Stop: let go at the end); a reflected property of an object of the timeline's own is written,
// and given back the value it had at the beginning when let go. `Stop` lets go of every value;
// beginning a storyboard again starts it over from the values shown. A target outside a view
// takes the end values at once. A running storyboard holds its target; once ended, what it holds
// on its target itself (not on objects of its timelines' own) becomes the target's own values.

#include "rl/gui/kit/DependencyObject.h"
#include "rl/gui/kit/RoutedEvents.h"
#include "rl/gui/kit/Types.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Noesis {

class UIElement;
struct PropertyInfo;

class AnimationTimeline : public DependencyObject {
    NS_DECLARE_REFLECTION(AnimationTimeline)
public:
    static const DependencyProperty* DurationProperty;
    static const DependencyProperty* BeginTimeProperty;
    static const DependencyProperty* FillBehaviorProperty;
    enum class FillBehavior : int32_t { HoldEnd = 0, Stop = 1 };

    // Seconds, from the property's "h:m:s" text; 0 for a text that is not a time.
    double GetDurationSeconds() const;
    double GetBeginSeconds() const;
    // When it has ended, in seconds from the storyboard's beginning.
    virtual double GetEndSeconds() const { return GetBeginSeconds() + GetDurationSeconds(); }
    // The value at `elapsed` seconds after the storyboard began, the property having had `start`.
    virtual Ptr<BaseComponent> AnimatedValue(double elapsed, const BaseComponent* start) const = 0;

    // The object whose property this timeline changes, instead of the storyboard's target;
    // null: the storyboard's target.
    void SetTarget(BaseComponent* target) { m_explicitTarget = Ptr<BaseComponent>(target); }
    BaseComponent* GetTarget() const noexcept { return m_explicitTarget; }

private:
    Ptr<BaseComponent> m_explicitTarget;
};

class FloatAnimation : public AnimationTimeline {
    NS_DECLARE_REFLECTION(FloatAnimation)
public:
    static const DependencyProperty* FromProperty;
    static const DependencyProperty* ToProperty;
    static const DependencyProperty* EasingProperty;
    enum class Easing : int32_t { QuadraticInOut = 0, Linear = 1, PowerOut = 2 };

    // NaN: the target's value when the storyboard begins.
    float GetFrom() const { return GetValue<float>(FromProperty); }
    void SetFrom(float from) { SetValue(FromProperty, from); }
    float GetTo() const { return GetValue<float>(ToProperty); }
    void SetTo(float to) { SetValue(ToProperty, to); }
    // The value at `elapsed` seconds after the storyboard began.
    float ValueAt(double elapsed, float from) const;
    Ptr<BaseComponent> AnimatedValue(double elapsed, const BaseComponent* start) const override;
};

// Linear key frames: at `seconds` after the beginning the value is `value`.
template <typename T>
class KeyFrameAnimation : public AnimationTimeline {
public:
    void AddKeyFrame(double seconds, const T& value) { m_keyFrames.emplace_back(seconds, value); }
    size_t GetKeyFramesCount() const noexcept { return m_keyFrames.size(); }
    // The end of the duration or of the last key frame, whichever is later.
    double GetEndSeconds() const override;
    T ValueAt(double elapsed, const T& start) const;
    Ptr<BaseComponent> AnimatedValue(double elapsed, const BaseComponent* start) const override;

private:
    std::vector<std::pair<double, T>> m_keyFrames;
};

class FloatAnimationUsingKeyFrames final : public KeyFrameAnimation<float> {
    NS_DECLARE_REFLECTION(FloatAnimationUsingKeyFrames)
};

class ColorAnimationUsingKeyFrames final : public KeyFrameAnimation<Color> {
    NS_DECLARE_REFLECTION(ColorAnimationUsingKeyFrames)
};

class Storyboard : public DependencyObject {
    NS_DECLARE_REFLECTION(Storyboard)
public:
    static const DependencyProperty* TargetPropertyProperty;

    ~Storyboard() override;

    void AddChild(Ptr<AnimationTimeline> timeline) { m_children.push_back(std::move(timeline)); }
    size_t GetChildrenCount() const noexcept { return m_children.size(); }
    AnimationTimeline* GetChild(size_t index) const noexcept
    {
        return index < m_children.size() ? m_children[index].GetPtr() : nullptr;
    }
    void Begin(UIElement* target);
    // Lets go of every value the storyboard changed; the properties show their own again.
    void Stop();
    bool IsRunning() const noexcept { return m_clockToken != 0; }
    Delegate<void(BaseComponent*, const RoutedEventArgs&)>& Completed() { return m_completed; }

private:
    // Where one timeline writes: a dependency property of a dependency object, or else a
    // reflected property of any object; with the value shown at the beginning, and for a
    // reflected property its own value to give back.
    struct Written {
        Ptr<BaseComponent> object;
        const DependencyProperty* dependency = nullptr;
        const PropertyInfo* reflected = nullptr;
        Ptr<BaseComponent> start;
        Ptr<BaseComponent> own;
        bool held = false;
    };

    // Applies the timelines at the view's time; true once all have ended.
    bool apply(double elapsed);
    Written resolve(const AnimationTimeline& timeline) const;
    void write(Written& written, Ptr<BaseComponent> value) const;
    void release(Written& written) const;
    // Makes a held animated value the property's own.
    void commit(Written& written) const;
    void detach();
    void finish();

    std::vector<Ptr<AnimationTimeline>> m_children;
    std::vector<Written> m_written;
    Ptr<UIElement> m_target;
    uint64_t m_clockToken = 0;
    double m_start = -1.0;
    Delegate<void(BaseComponent*, const RoutedEventArgs&)> m_completed;
};

// "h:m:s" (seconds may have a fraction), "m:s" or "s" as seconds; false for any other text.
bool ParseTimeSpan(const std::string& text, double& seconds);

} // namespace Noesis
