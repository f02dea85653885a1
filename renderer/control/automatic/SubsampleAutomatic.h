#pragma once

// Lowers the shading resolution when frames take longer than the target frame rate allows and
// raises it again when there is time to spare: evaluated at most every half second, in steps
// above 0.05, never below 0.6, on the frames passed to `updateSubsample` as allowed (interrupted
// ones). The factor is used only while the person moves the view: once the camera has held still
// for a quarter of a second the view is shaded at full resolution (the interruptions that this
// switch itself brings do not count as movement), and the next movement starts from the factor
// learnt before. Render thread.

#include <functional>
#include <optional>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

class SubsampleAutomatic {
public:
    // The render loop's clock: seconds since it started, and the last frame's duration (nothing
    // while no frame has completed).
    struct FrameClock {
        std::function<double()> totalElapsed;
        std::function<std::optional<double>()> lastFrameDuration;
    };

    SubsampleAutomatic(const CVarRegistry& registry, FrameClock clock);

    // Once a frame; `viewMoved`: the camera moved in this frame.
    void updateSubsample(bool adaptationAllowed, bool viewMoved = true);
    float getSubsampleFactor(bool highQualityCapture) const;

private:
    std::vector<double> m_frameDurations;
    const CVarRegistry& m_registry;
    FrameClock m_clock;
    double m_lastAdjustmentTime = 0.0;
    float m_subsampleFactor = 1.0f;
    // When the camera last moved, and whether that was less than RestSeconds ago.
    static constexpr double RestSeconds = 0.25;
    std::optional<double> m_lastViewMove;
    bool m_moving = false;
};

} // namespace vistrel::renderer::world
