#pragma once

// Timed text messages over the window: any part of the renderer posts one with a printf-style
// call; postUpdate ages them once per frame and drops those whose time is up (a message of
// duration 0 is drawn once). renderStackedText stacks the messages without a position at the top
// left, one font row apart, and draws the others where they were asked, each in its type's colour
// (Shadowed over a black drop shadow). r_screenText hides them (they keep ageing); the scale is
// r_screenTextScale. Lines are placed through the renderer's converter of screen fractions (its
// targets' convention, so text stands upright on either graphics interface). Texts are cut at 1023 bytes. Outside text (names of models, files) must be
// passed as an argument ("%s"), never as the format. Render thread only.

#include "rl/overlay/DrawBlock.h"
#include "rl/overlay/OverlayClock.h"

#include "foundation/math/NdcConverter.h"
#include "foundation/signals/SignalContainer.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderTarget;
}

namespace vistrel::renderer::rl {
class OverlayFont;
}

namespace vistrel::renderer::rl::overlay {

enum class ScreenTextType : uint32_t { Plain = 0, LightRed = 1, Shadowed = 2, Red = 3 };

struct ScreenMessage {
    std::string text;
    // Seconds left to live.
    double duration = 0.0;
    ScreenTextType type = ScreenTextType::Plain;
    // False: stacked at the top left.
    bool hasPosition = false;
    // Screen fraction of the line's start: x from the left, y (the baseline) from the top.
    glm::vec2 screenPosition{0.0f};
    float alpha = 1.0f;
};

class ScreenText : private SignalContainer {
public:
    static constexpr std::size_t MaxTextBytes = 1023;

    ScreenText(const CVarRegistry& registry, OverlayClock clock, OverlayFont& font, NdcConverter converter);
    ~ScreenText() override;

    virtual void printMessage(ScreenTextType type, float duration, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    virtual void printMessage(ScreenTextType type, float duration, const glm::vec2& position, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // Drawn once at `position` with the given alpha (duration 0).
    virtual void printMessageTransparent(ScreenTextType type, float alpha, const glm::vec2& position,
                                         const char* format, ...) __attribute__((format(printf, 5, 6)));
    virtual const std::vector<ScreenMessage>& getScreenMessages() const;
    virtual void postUpdate();
    virtual void setEnabled(bool enabled);
    virtual bool enabled() const;
    // Whether any message waits, shown or not.
    virtual bool hasTextToRender() const;
    virtual void renderStackedText(const rhi::RenderTarget& target);

    // Where a message without a position stands: the n-th of the stack.
    static glm::vec2 StackedPosition(std::size_t n, float relHeight, float scale);

private:
    void initialize();
    void post(ScreenMessage message, const char* format, va_list arguments);

    const CVarRegistry& m_registry;
    OverlayClock m_clock;
    std::vector<ScreenMessage> m_screenMessages;
    bool m_isEnabled = true;
    OverlayFont& m_font;
    NdcConverter m_converter;
    DrawBlock m_block;
};

} // namespace vistrel::renderer::rl::overlay
