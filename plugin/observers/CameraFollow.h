#pragma once

// What a rendered model needs to follow the host's camera, sun, scenes, viewport and section
// plane for the application: the host, the shared camera-sync state, the views-panel sender
// (which may answer none while the link is down) and a runner of work on a later host tick (the
// host's one-shot timer when empty). Without the host and the state a model follows none of them.
// With the interaction provider it also places assets from the application's library, and with
// the window sender (which may answer none while the application is not running) a completed
// placement opens that library again. The material editor's panel hears when no model is active;
// the editors answer the material editor and the objects panel through their senders.

#include "ViewObserver.h"

#include "Include/Shared/Link/ICustomObjectsVISTREL.h"
#include "Include/Shared/Link/IMaterialsVISTREL.h"
#include "Include/Shared/Link/IWindowManagement.h"
#include "log/IInteractionProvider.h"

#include <functional>

namespace Vistrel::Sketchup::Plugin::Observers {

struct CameraFollow {
    SketchupApi::ISketchup* host = nullptr;
    Renderer::ICameraSyncState* cameraSync = nullptr;
    ViewObserver::Sender viewManagement;
    std::function<void(std::function<void()>, bool)> hostTasks;
    IInteractionProvider* interaction = nullptr;
    std::function<IWindowManagement*()> windowManagement = {};
    std::function<Materials::IMaterialsVISTREL*()> materialsPanel = {};
    std::function<CustomObjects::ICustomObjectsVISTREL*()> customObjectsPanel = {};
};

} // namespace Vistrel::Sketchup::Plugin::Observers
