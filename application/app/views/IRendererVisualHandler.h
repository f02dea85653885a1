#pragma once

#include <functional>

#include "settings/IRendererCameraSetter.h"
#include "views/IVisualHandler.h"

class IVistrel;

namespace Vistrel::View {

// What the person changes in the render view: the camera moved there, the sun set there (the
// hour keys, the console). Called on the main thread.
struct RendererChanges {
    std::function<void(ViewManagement::CameraPose const&)> pose;
    std::function<void(ViewManagement::SunPosition const&)> sun;
};

// The renderer's side of the views model: the camera setter of the settings and the visual
// handler of the views model in one object.
class IRendererVisualHandler : public Renderer::IRendererCameraSetter, public ViewModel::IVisualHandler {
public:
    // From now on the renderer's own changes of its camera pose and sun are handed to `changes`,
    // at most ten times a second; what this handler set itself is not handed back. Needs the
    // running render window; a later call replaces the earlier one.
    virtual void followRenderer(IVistrel* renderer, RendererChanges changes) = 0;
};

} // namespace Vistrel::View
