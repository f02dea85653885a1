#pragma once

// The capture side of a headset: while the headset is on (`vr_hmd`) and its runtime tracks it,
// each frame the eyes' cameras of the runtime become the frame's cameras and the hand
// controller's pose aims the virtual camera; a view queued at the virtual camera is shot once the
// headset is off, and an eye view (`vr_capture`, or `captureEyeView`) writes the image of an eye
// at once. Render thread only; the runtime, the camera control and the capture controller
// outlive it.

#include <string>

namespace vistrel::control {
class CameraControl;
}

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::capture {

class CaptureController;
class IHeadset;

class HeadsetCapture {
public:
    HeadsetCapture(const CVarRegistry& registry, ::vistrel::control::CameraControl& camera, CaptureController& capture,
                   const IHeadset& headset);

    // Once a frame in place of the camera control's update: the eyes' cameras while the headset
    // is on and tracked (the camera's pending changes wait meanwhile), else the camera control's
    // own update.
    void update();
    // A view at the virtual camera under the name its file carries; false while the headset is
    // off.
    bool queueView(const std::wstring& name);
    // The image of the first eye (or the view `r_screenshotInstance` selects) written now;
    // false while the headset is off or another capture runs.
    bool captureEyeView();

private:
    const CVarRegistry& m_registry;
    ::vistrel::control::CameraControl& m_camera;
    CaptureController& m_capture;
    const IHeadset& m_headset;
};

} // namespace vistrel::renderer::capture
