#include "system/ConsoleOverlay.h"

namespace vistrel::renderer::system {

std::vector<rl::ConsoleLine> ConsoleOverlay::getHistory() const
{
    const std::vector<Console::Line> lines = m_console.getHistory();
    std::vector<rl::ConsoleLine> history;
    history.reserve(lines.size());
    for (const Console::Line& line : lines) {
        history.push_back({line.text, line.colour});
    }
    return history;
}

} // namespace vistrel::renderer::system
