#pragma once

// The artificial lights of the web render path over a view's G-buffer, added into its lighting
// buffer: for each light type with lights to draw, the type's stencil pass marks the pixels its
// volumes reach (into the G-buffer's depth and stencil), then the shading draw lights them with
// the world's light model, shadowed by the type's shadow maps unless `withoutShadows`. Render
// thread only; nothing is drawn for a type without lights.

#include "control/camera/CameraUbo.h"

#include <memory>

namespace vistrel::renderer::rhi {
class RenderTarget;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class LightManagerWeb;
}

namespace vistrel::renderer::rl {

class GBuffer;

namespace lighting {

void renderWebLights(const rhi::RenderTarget& target, const world::LightManagerWeb& lights, const GBuffer& gBuffer,
                     const std::shared_ptr<rhi::Texture2D>& depthNormals, const world::CameraUbo::CameraBuffer& camera,
                     bool withoutShadows = false);

} // namespace lighting
} // namespace vistrel::renderer::rl
