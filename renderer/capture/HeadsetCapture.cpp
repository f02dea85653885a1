/*
 * Decides once a frame whether the cameras come from the headset's eyes or from the camera
 * control, and hands queued views and eye shots to the capture controller. It holds only
 * references, and `update` and `queueView` read `vr_hmd` afresh on each call.
 */
#include "capture/HeadsetCapture.h"

#include "capture/CaptureController.h"
#include "capture/Headset.h"

#include "control/camera/CameraControl.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"

namespace vistrel::renderer::capture {

HeadsetCapture::HeadsetCapture(const CVarRegistry& registry, ::vistrel::control::CameraControl& camera,
                               CaptureController& capture, const IHeadset& headset)
    : m_registry(registry)
    , m_camera(camera)
    , m_capture(capture)
    , m_headset(headset)
{
}

void HeadsetCapture::update()
{
    const std::optional<std::array<world::Camera, 2>> eyes =
        m_registry.vr_hmd.value ? m_headset.getEyeCameras() : std::nullopt;
    // Empty both when the headset is off and when it is on but untracked, so the ordinary camera
    // carries on in either case.
    if (!eyes) {
        m_camera.update();
        return;
    }
    m_camera.updateCurrentCameras((*eyes)[0], (*eyes)[1]);
    // Without a pose the virtual camera is not touched, while the eyes' cameras above still apply.
    if (const std::optional<XForm> pose = m_headset.getControllerPose()) {
        m_capture.getVRCaptureController().updateVirtualCameraTransform(*pose);
    }
}

bool HeadsetCapture::queueView(const std::wstring& name)
{
    if (!m_registry.vr_hmd.value) {
        PLOG_WARNING << "Headset capture: no headset is on; no view is queued";
        return false;
    }
    m_capture.getVRCaptureController().onEnqueueScreenshot(name);
    return true;
}

bool HeadsetCapture::captureEyeView()
{
    return m_capture.requestEyeViewCapture();
}

} // namespace vistrel::renderer::capture
