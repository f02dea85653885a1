#pragma once

#include <memory>

#include "views/IRendererVisualHandler.h"

#include <optional>

class IVistrel;

namespace Vistrel::View {

// Translates the views records to the renderer's camera, console variables and date, through
// the application's renderer bridge (which holds camera and variables until the renderer is
// ready). Keeps the sun it was last given, which it answers until the renderer runs, and the
// pose, so that the renderer's reports of them are not taken for the person's changes; main
// thread only.
class RendererVisualHandler final : public IRendererVisualHandler {
public:
    // IRendererCameraSetter
    void Set(CameraParams const& params, CameraTransitionFlags flags) override;

    // IVisualHandler
    ViewManagement::CameraPose getCameraPose() override;
    void setCameraPose(ViewManagement::CameraPose const& pose, bool withTransition) override;
    ViewManagement::Camera getCameraProjection() override;
    void setCameraProjection(ViewManagement::Camera const& camera) override;
    ViewManagement::SunPosition getSunPosition() override;
    void setSunPosition(ViewManagement::SunPosition const& sun) override;
    void projection(ViewModel::ProjectionState state) override;
    void clear() override {}

    void followRenderer(IVistrel* renderer, RendererChanges changes) override;
    ~RendererVisualHandler() override;

    // The renderer reported a change (on the main thread): looked at once the reports that
    // follow it within a tenth of a second have come.
    void cameraReported();
    void dateReported();

private:
    // Looks once, a moment after the first of a run of reports.
    void gather(bool& pending, void (RendererVisualHandler::*look)());
    void cameraChanged();
    void dateChanged();

    std::optional<ViewManagement::SunPosition> m_sun;
    std::optional<ViewManagement::CameraPose> m_pose;
    // The sun last handed on or first seen: a report of the same time is none.
    std::optional<ViewManagement::SunPosition> m_knownSun;
    RendererChanges m_changes;
    bool m_cameraPending = false;
    bool m_datePending = false;
};

// The handler the core keeps for the program's life; the renderer handle is not kept.
std::shared_ptr<IRendererVisualHandler> CreateRendererVisualHandler(std::shared_ptr<IVistrel> const& renderer);

} // namespace Vistrel::View
