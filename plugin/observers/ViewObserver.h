#pragma once

// Follows the host's live camera: while the application follows the host camera, every camera
// change of the host's view is sent as a camera pose and projection, and switching the request
// on sends the current camera at once. Sends only for the rendered model. Main thread only.

#include "api/ISketchup.h"
#include "api/ObserverInterfaces.h"
#include "callbacks/RubyProxy.h"
#include "Include/Shared/Link/IViewManagementVISTREL.h"
#include "log/ILogger.h"
#include "state/ICameraSyncState.h"

#include <cstdint>
#include <functional>

namespace Vistrel::Sketchup::Plugin::Observers {

class ViewObserver final : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::IViewObserver> {
public:
    using Sender = std::function<ViewManagement::IViewManagementVISTREL*()>;

    ViewObserver(Renderer::ICameraSyncState& cameraSync, SketchupApi::ISketchup& host, Sender sender, ILogger& logger);
    ~ViewObserver();

    void OnViewChanged(const SketchupApi::IView& view) override;
    // Sends the view's camera when the application follows it or when forced.
    void UpdateCameraSync(const SketchupApi::IView& view, bool force);
    // How many cameras went to the application.
    std::uint64_t CamerasSent() const { return m_camerasSent; }
    void SetRendered(bool rendered) { m_rendered = rendered; }

private:
    Renderer::ICameraSyncState& m_cameraSync;
    SketchupApi::ISketchup& m_host;
    Sender m_sender;
    ILogger& m_logger;
    bool m_rendered = false;
    std::uint64_t m_camerasSent = 0;
    XSystem::PropertyChangedEventHandler<Renderer::ICameraSyncStateProperties>::Listener m_listener;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
