#pragma once

#include "settings/IRendererCameraSetter.h"
#include "views/IVisualHandler.h"

namespace Vistrel::View {

// The renderer's side of the views model: the camera setter of the settings and the visual
// handler of the views model in one object.
class IRendererVisualHandler : public Renderer::IRendererCameraSetter, public ViewModel::IVisualHandler {};

} // namespace Vistrel::View
