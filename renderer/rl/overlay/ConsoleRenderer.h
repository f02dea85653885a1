#pragma once

// Draws the renderer's text console over the top of the window: a translucent dark red panel,
// two white rules framing the input line, as many lines of the history as fit and the input line
// with a cursor that blinks every half second. The text goes through the overlay font into a
// draw block the renderer keeps (its buffers are reused from frame to frame); without a font only
// the panel and the rules are drawn. Render thread only.

#include "rl/overlay/ConsoleState.h"
#include "rl/overlay/DrawBlock.h"
#include "rl/overlay/OverlayFont.h"
#include "rl/overlay/UiParams.h"

#include "foundation/math/NdcConverter.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTarget;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class ConsoleRenderer {
public:
    static constexpr glm::vec4 PanelColour{0.3f, 0.1f, 0.1f, 0.75f};

    // Without a font the text is left out.
    ConsoleRenderer(rhi::RenderExecutor& executor, ConsoleState& console, OverlayFont* font, NdcConverter ndc);

    // `time` in seconds drives the cursor's blinking.
    void draw(const rhi::RenderTarget& target, double time);

    // The history rows that fit the panel: (h - 2r) / (1.1 r), 0 when negative.
    static std::size_t RowsFor(float verticalSize, float rowHeight);
    // The history entry shown on row j (0 the lowest) of `rows`, or none.
    static std::optional<std::size_t> EntryOnRow(std::size_t row, std::size_t rows, std::size_t entries,
                                                 int32_t scroll);
    // The input line as drawn at `time`: with the cursor put in during the odd half seconds.
    static std::string InputLineAt(const std::string& line, int32_t cursor, double time);

    const DrawBlock& getTextBlock() const noexcept { return m_textBlock; }
    // Whether the console shows (its cursor blinks while it does).
    bool isShown() const { return m_console.isActive(); }

private:
    rhi::RenderExecutor& m_executor;
    ConsoleState& m_console;
    OverlayFont* m_font;
    DrawBlock m_textBlock;
    NdcConverter m_ndc;
};

} // namespace vistrel::renderer::rl
