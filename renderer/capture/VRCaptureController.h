#pragma once

// Pictures taken while the user wears a headset: a virtual camera that the headset layer moves,
// and the views queued from it, each with its name and the current date, which the capture
// controller renders as a batch once the headset is switched off. Render thread only.

#include "control/camera/Camera.h"

#include "api/public/VistrelResult.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "world/time/SunMode.h"

#include <memory>
#include <string>
#include <vector>

class XForm;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class TimeOfDay;
class ViewEntity;
struct ViewParams;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::capture {

namespace detail {
// The view's camera at the camera's position and orientation, with its field of view.
void setViewParamsFromCamera(const world::Camera& camera, world::ViewParams& params);
// The view's date as the console holds it: the sun's direction (`g_sunVec`) for an explicit sun,
// day, month, year and hour for a sun from the date; nothing for another mode.
void setViewParamsFromCvar(const CVarRegistry& registry, world::SunMode mode, world::ViewParams& params);
} // namespace detail

class VRCaptureController : public SignalContainer {
public:
    VRCaptureController(CVarRegistry& registry, const world::TimeOfDay& timeOfDay,
                        lsignal::signal<void(VistrelResult)>& onCaptureFinished);

    // The virtual camera at the transform, with the field of view of `r_fov`.
    void updateVirtualCameraTransform(const XForm& transform);
    // Queues a view of the virtual camera at the current date under the name its file carries.
    void onEnqueueScreenshot(const std::wstring& name);

    const std::vector<std::shared_ptr<world::ViewEntity>>& getViewsToCapture() const noexcept { return m_views; }
    void clearQueue() noexcept { m_views.clear(); }
    const world::Camera& getCurrentCamera() const noexcept { return m_virtualCamera; }
    lsignal::signal<void(VistrelResult)>& getOnCaptureFinished() noexcept { return m_onCaptureFinished; }

private:
    CVarRegistry& m_registry;
    const world::TimeOfDay& m_timeOfDay;
    world::Camera m_virtualCamera;
    std::vector<std::shared_ptr<world::ViewEntity>> m_views;
    lsignal::signal<void(VistrelResult)>& m_onCaptureFinished;
};

} // namespace vistrel::renderer::capture
