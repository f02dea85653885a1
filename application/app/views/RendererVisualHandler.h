#pragma once

#include <memory>

#include "views/IRendererVisualHandler.h"

#include <optional>

class IVistrel;

namespace Vistrel::View {

// Translates the views records to the renderer's camera, console variables and date, through
// the application's renderer bridge (which holds camera and variables until the renderer is
// ready). Keeps only the sun it was last given, which it answers until the renderer runs; main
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

private:
    std::optional<ViewManagement::SunPosition> m_sun;
};

// The handler the core keeps for the program's life; the renderer handle is not kept.
std::shared_ptr<IRendererVisualHandler> CreateRendererVisualHandler(std::shared_ptr<IVistrel> const& renderer);

} // namespace Vistrel::View
