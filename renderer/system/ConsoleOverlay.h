#pragma once

// The render window's console as the frame renderer's console overlay reads it.

#include "rl/overlay/ConsoleState.h"
#include "system/Console.h"

namespace vistrel::renderer::system {

class ConsoleOverlay : public rl::ConsoleState {
public:
    explicit ConsoleOverlay(Console& console)
        : m_console(console)
    {
    }

    bool isActive() const override { return m_console.isActive(); }
    float getVerticalSizePercent() const override { return m_console.getVerticalSizePercent(); }
    void setDrawnRows(std::size_t rows) override { m_console.setDrawnRows(rows); }
    std::vector<rl::ConsoleLine> getHistory() const override;
    int32_t getScrollValue() const override { return m_console.getScrollValue(); }
    std::string getInputLine() const override { return m_console.getInputLine(); }
    int32_t getCursor() const override { return m_console.getCursor(); }

private:
    Console& m_console;
};

} // namespace vistrel::renderer::system
