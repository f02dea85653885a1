#pragma once

// Tells the automatic exposure pass how to update the exposure this frame: gradually, at once
// (after a change of the sky, the sun or how materials look, or on the first frame), or not at
// all (panoramas). Render thread.

#include "foundation/signals/SignalContainer.h"

#include <cstdint>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

}

namespace vistrel::renderer::world {
class TimeOfDay;
}

namespace vistrel::renderer::world {

enum class ExposureUpdateMode : std::int32_t { Gradual = 0, Instant = 1, Frozen = 2 };

// What the exposure needs of the capture in progress.
struct ExposureCaptureState {
    // The active process: 0 none, 2 screenshot, 3 batch screenshot, 4 panorama, 5 video.
    int process = 0;
    bool vrCapture = false;
    bool videoFrameFinished = false;
};

class ExposureControl {
public:
    ExposureControl(const CVarRegistry& registry, TimeOfDay& timeOfDay);

    ExposureUpdateMode getCurrentUpdateMode(const ExposureCaptureState& capture);
    ExposureUpdateMode getCurrentUpdateMode();
    void requestInstantAdjustment() noexcept { m_instantAdjustmentRequested = true; }

private:
    SignalContainer m_signals;
    bool m_instantAdjustmentRequested = true;
};

} // namespace vistrel::renderer::world
