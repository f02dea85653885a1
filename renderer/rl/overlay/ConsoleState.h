#pragma once

// What the console renderer reads of the renderer's text console: whether it is open, how much of
// the window it covers, its lines, scroll position, input line and cursor; and where it learns
// how many rows were drawn (it bounds its scrolling with that). The console itself lives above
// the frame pipeline and answers through this interface. Render thread only.

#include "foundation/math/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vistrel::renderer::rl {

struct ConsoleLine {
    std::string text;
    Color colour = Color::WHITE;
};

class ConsoleState {
public:
    virtual ~ConsoleState() = default;

    virtual bool isActive() const = 0;
    // The covered part of the window's height, from its top edge.
    virtual float getVerticalSizePercent() const = 0;
    virtual void setDrawnRows(std::size_t rows) = 0;
    // Oldest first.
    virtual std::vector<ConsoleLine> getHistory() const = 0;
    // 0, or k rows further back as -k.
    virtual int32_t getScrollValue() const = 0;
    virtual std::string getInputLine() const = 0;
    // At or past the end of the input line (>= 0), or counted back from its end (< 0).
    virtual int32_t getCursor() const = 0;
};

} // namespace vistrel::renderer::rl
