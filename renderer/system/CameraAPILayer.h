#pragma once

// The camera's interface layer: the application's camera changes are merged into a pending
// record under the layer's mutex and handed to the render window at the next frame; the same
// per-frame step compares the window's camera with what it saw last and reports the differences
// to the application's callback, the heavy fields (position, orientation, orthographic window)
// no more often than `api_cameraHeavyReportInterval` allows.
//
// Threads: `addParamsChange`, `getCameraParams` and the callback setters from the application's
// thread; `update` on the render thread, where the callbacks run.

#include "api/public/CameraParams.h"

#include <chrono>
#include <cstdint>
#include <mutex>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::system {

class RenderWindow;

class CameraAPILayer {
public:
    using ParamsChangedCallback = void (*)(CameraParams);
    using MovementModeCallback = void (*)(MovementMode);
    using TransitionEndedCallback = void (*)(CameraTransitionEnded);

    CameraAPILayer();

    void addParamsChange(const CameraParams& params, uint32_t flags);
    // The last record seen from the window with the requested, not yet applied, changes on top.
    CameraParams getCameraParams() const;
    // Whether a change was requested that the next `update` hands to the window.
    bool hasPendingChange() const;
    // Stores the callback and drops what was gathered for the previous one.
    void setCameraParamsChangedCallback(ParamsChangedCallback callback);
    void setMovementModeChangedCallback(MovementModeCallback callback);
    // Stored as pending; called once at the end of the next camera transition. Until the viewer
    // runs transitions, a transition ends in the frame that applies it.
    void setCameraTransitionEndedCallback(TransitionEndedCallback callback);

    // Once per frame on the render thread.
    void update(RenderWindow& window, const CVarRegistry& registry);

private:
    mutable std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_lastHeavyReport;
    CameraParams m_pending;
    CameraParams m_lastSeen;
    CameraParams m_accumulated;
    uint32_t m_pendingFlags = 0;
    ParamsChangedCallback m_paramsChanged = nullptr;
    uint8_t m_lastMovementMode = 0;
    MovementModeCallback m_movementModeChanged = nullptr;
    int32_t m_lastHeavyInterval = -1;
    TransitionEndedCallback m_pendingTransitionEnded = nullptr;
};

} // namespace vistrel::renderer::system
