/*
 * Keeps a list of timed text messages and draws them over the output. The print methods format
 * their text through post(), which appends to the list; renderStackedText() draws the list in
 * posting order, and postUpdate() ages it and drops what has run out. Drawing has to come between
 * posting and postUpdate(), or a message of zero duration is gone before it shows.
 */
#include "rl/overlay/ScreenText.h"

#include "rl/overlay/OverlayFont.h"

#include "cvars/CVarRegistry.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace vistrel::renderer::rl::overlay {

ScreenText::ScreenText(const CVarRegistry& registry, OverlayClock clock, OverlayFont& font, NdcConverter converter)
    : m_registry(registry)
    , m_clock(std::move(clock))
    , m_font(font)
    , m_converter(converter)
{
    initialize();
}

ScreenText::~ScreenText() = default;

void ScreenText::initialize()
{
    m_registry.r_screenText.valueChangedSignal.create_connection([this](bool, bool now) { setEnabled(now); },
                                                                 obtainSlot());
}

// The caller starts and ends `arguments`. Text longer than MaxTextBytes is cut off, and vsnprintf
// still terminates it.
void ScreenText::post(ScreenMessage message, const char* format, va_list arguments)
{
    char buffer[MaxTextBytes + 1];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    message.text = buffer;
    m_screenMessages.push_back(std::move(message));
}

void ScreenText::printMessage(ScreenTextType type, float duration, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    post(ScreenMessage{{}, duration, type, false, glm::vec2(0.0f), 1.0f}, format, arguments);
    va_end(arguments);
}

void ScreenText::printMessage(ScreenTextType type, float duration, const glm::vec2& position, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    post(ScreenMessage{{}, duration, type, true, position, 1.0f}, format, arguments);
    va_end(arguments);
}

// With a duration of 0 the message goes at the next postUpdate(), even if no time has passed, so
// lasting text must be posted again every frame.
void ScreenText::printMessageTransparent(ScreenTextType type, float alpha, const glm::vec2& position,
                                         const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    post(ScreenMessage{{}, 0.0, type, true, position, alpha}, format, arguments);
    va_end(arguments);
}

const std::vector<ScreenMessage>& ScreenText::getScreenMessages() const
{
    return m_screenMessages;
}

void ScreenText::postUpdate()
{
    const double elapsed = m_clock.getLastFrameDurationWithDefault(0.0);
    // Runs backwards so that erasing an entry does not shift those still to be visited. Without a
    // known frame duration nothing ages: a message with time left stays.
    for (std::size_t i = m_screenMessages.size(); i-- > 0;) {
        m_screenMessages[i].duration -= elapsed;
        if (m_screenMessages[i].duration <= 0.0) {
            m_screenMessages.erase(m_screenMessages.begin() + std::ptrdiff_t(i));
        }
    }
}

void ScreenText::setEnabled(bool enabled)
{
    m_isEnabled = enabled;
}

bool ScreenText::enabled() const
{
    return m_isEnabled;
}

bool ScreenText::hasTextToRender() const
{
    return !m_screenMessages.empty();
}

// Rows are 1.3 scaled text heights apart, starting 2.5 rows down. With relHeight 0.02 and scale 1,
// row 0 is at (0.04, 0.065) and row 1 at (0.04, 0.091). The left margin does not scale.
glm::vec2 ScreenText::StackedPosition(std::size_t n, float relHeight, float scale)
{
    return glm::vec2(2.0f * relHeight, (float(n) + 2.5f) * relHeight * 1.3f * scale);
}

void ScreenText::renderStackedText(const rhi::RenderTarget& target)
{
    if (!enabled() || m_screenMessages.empty()) {
        return;
    }
    const float s = m_registry.r_screenTextScale.value;
    const float r = m_font.getRelHeight();
    std::size_t stacked = 0;
    for (const ScreenMessage& message : m_screenMessages) {
        // Used for both green and blue, so types other than the two reds come out white.
        const float g = message.type == ScreenTextType::Red        ? 0.0f
                        : message.type == ScreenTextType::LightRed ? 0.3f
                                                                   : 1.0f;
        // The row count goes up only for messages without a position, so placed ones leave no gap
        // in the stack.
        const glm::vec2 at = message.hasPosition ? message.screenPosition : StackedPosition(stacked++, r, s);
        m_font.beginPrint(m_block);
        // The shadow is pushed first so that the text lies over it.
        if (message.type == ScreenTextType::Shadowed) {
            m_font.pushLineToPrint(m_block, at.x + 0.02f * r, at.y + 0.05f * r, message.text,
                                   Color(0.0f, 0.0f, 0.0f, message.alpha), s, m_converter);
        }
        m_font.pushLineToPrint(m_block, at.x, at.y, message.text, Color(1.0f, g, g, message.alpha), s, m_converter);
        m_font.endPrint(m_block, target);
    }
}

} // namespace vistrel::renderer::rl::overlay
