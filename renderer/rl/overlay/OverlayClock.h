#pragma once

// The frame clock as the overlays read it: seconds since the clock started and the last frame's
// duration (none before two frames have passed). The render window hands the renderer its frame
// timer through this record; tests hand in their own. Render thread only.

#include <functional>
#include <optional>

namespace vistrel::renderer::rl::overlay {

struct OverlayClock {
    std::function<double()> totalElapsed;
    std::function<std::optional<double>()> lastFrameDuration;

    double getTotalElapsed() const { return totalElapsed ? totalElapsed() : 0.0; }
    double getLastFrameDurationWithDefault(double fallback) const
    {
        const std::optional<double> duration = lastFrameDuration ? lastFrameDuration() : std::nullopt;
        return duration.value_or(fallback);
    }
};

} // namespace vistrel::renderer::rl::overlay
