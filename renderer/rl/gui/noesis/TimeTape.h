#pragma once

// A horizontal ruler of time drawn as a canvas of labels and tick lines: whole hours of a day
// (07:00, 08:00, ...) or every second of a clip (00:00, 00:01, ...) with the parts before the
// start and after the end shaded. It sets its own width to the ruler's length and redraws when
// its size, start or end changes. The label count is capped (MaxLabels) and the hours kept
// within two days, so an outsized value cannot flood the tree.

#include "rl/gui/kit/EnumConverter.h"
#include "rl/gui/kit/Panel.h"

#include <cstdint>

namespace vistrel::renderer::rl::gui::noesis {

class TimeTape final : public Noesis::Canvas {
    NS_DECLARE_REFLECTION(TimeTape)
public:
    enum class Mode : int32_t { HOURS = 0, MINUTES_AND_SECONDS = 1 };
    static constexpr uint32_t MaxLabels = 10000;
    static constexpr float MaxHour = 48.0f;

    static const Noesis::DependencyProperty* StartValueProperty;
    static const Noesis::DependencyProperty* EndValueProperty;
    static const Noesis::DependencyProperty* MaxValueProperty;
    static const Noesis::DependencyProperty* VisibleWidthProperty;
    static const Noesis::DependencyProperty* TapeModeProperty;
    static const Noesis::DependencyProperty* TickSpacingProperty;

    TimeTape();

    Mode GetTapeMode() const { return GetValue<Mode>(TapeModeProperty); }
    float GetStartValue() const { return GetValue<float>(StartValueProperty); }
    float GetEndValue() const { return GetValue<float>(EndValueProperty); }
    float GetMaxValue() const { return GetValue<float>(MaxValueProperty); }
    float GetVisibleWidth() const { return GetValue<float>(VisibleWidthProperty); }
    float GetTickSpacing() const { return GetValue<float>(TickSpacingProperty); }
    void SetStartValue(float value) { SetValue(StartValueProperty, value); }
    void SetEndValue(float value) { SetValue(EndValueProperty, value); }
    void SetMaxValue(float value) { SetValue(MaxValueProperty, value); }
    void SetVisibleWidth(float value) { SetValue(VisibleWidthProperty, value); }

    // Rebuilds the children for the tape's current height and sets its width.
    void Redraw();

protected:
    Noesis::Size ArrangeOverride(const Noesis::Rect& rect) override;
    void OnPropertyChanged(const Noesis::DependencyPropertyChangedEventArgs& args) override;

private:
    Noesis::Size m_drawnSize{-1.0f, -1.0f};
};

namespace detail {
void addTickText(TimeTape& tape, const Noesis::String& text, float x);
void addTickMarkers(TimeTape& tape, float x);
void addSecondToTape(TimeTape& tape, uint32_t minute, uint32_t second);
void addHourToTape(uint32_t hour, TimeTape& tape);
void drawMinutesAndSeconds(TimeTape& tape, float maximum);
void drawHours(TimeTape& tape, uint32_t first, uint32_t end);
void drawLimits(TimeTape& tape, float start, float end);
} // namespace detail

} // namespace vistrel::renderer::rl::gui::noesis

template <>
struct Noesis::EnumNames<vistrel::renderer::rl::gui::noesis::TimeTape::Mode> {
    static constexpr const char* Type = "TimeTapeMode";
    static std::vector<std::string> Values() { return {"HOURS", "MINUTES_AND_SECONDS"}; }
};
