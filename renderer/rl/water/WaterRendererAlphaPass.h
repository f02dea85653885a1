#pragma once

// The water renderer of the desktop transparency pass: three passes over every water model on
// "water.glsl" (specular requests, layer colours of the high-performance path, and the water
// shading over the scene colour), each drawing front faces and then back faces. The transparency
// pass decides when each runs and what it binds. Render thread only.

#include "rl/settings/RenderSettingsTypes.h"
#include "rl/water/WaterRendererBase.h"

#include "control/camera/CameraUbo.h"

#include "rhi/DrawCall.h"
#include "rhi/DrawType.h"
#include "rhi/RenderTarget.h"

#include <memory>

namespace vistrel::renderer::rhi {
class Cubemap;
class UniformBuffer;

} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class ISceneRenderingManager;
class SceneRenderingManager;
class ShadowGeneratorDirectional;

class WaterRendererAlphaPass : public WaterRendererBase {
public:
    // The scene must be the desktop SceneRenderingManager (std::bad_cast otherwise).
    WaterRendererAlphaPass(const CVarRegistry& registry, rhi::RenderExecutor& executor, ISceneRenderingManager& scene,
                           const std::shared_ptr<rhi::RenderTargetManager>& fboManager, AnimationClock timer);
    ~WaterRendererAlphaPass() override;

    rhi::shader::UberParams getUberParams(WaterReflectionMode mode, settings::QualityState quality,
                                          bool alphaOcclusion) const;
    // Every water model of that orientation, unculled, with "FrontBacksideMaterial".
    void drawGeometry(rhi::DrawCall& drawCall, rhi::FaceOrientation orientation);

    void drawSpecularRequestPass(const rhi::RenderTarget& target, const std::shared_ptr<rhi::UniformBuffer>& camera,
                                 const std::shared_ptr<rhi::UniformBuffer>& commonParams,
                                 const std::shared_ptr<rhi::Texture2D>& fragmentDepths,
                                 const rhi::RenderTarget& specRequestsTiled,
                                 const rhi::RenderTarget& specRequestsFullres, int numSpecLayers,
                                 settings::QualityState quality);
    // The sky cube map, the sun occlusion and the global shadow map may be null: the water then
    // reflects a plain sky colour, the sun is unoccluded and unshadowed.
    void writeLayerColorsPass(const rhi::RenderTarget& target, const std::shared_ptr<rhi::UniformBuffer>& camera,
                              const std::shared_ptr<rhi::UniformBuffer>& commonParams,
                              const std::shared_ptr<rhi::Texture2D>& fragmentDepths,
                              const std::shared_ptr<rhi::Texture2D>& depthNormals,
                              const rhi::RenderTarget& specRequestsTiled, const rhi::RenderTarget& shadingPerLayer,
                              const rhi::RenderTarget& tintPerLayer, const rhi::RenderTarget& refractionUvs,
                              const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                              const std::shared_ptr<rhi::Texture2D>& globalShadowMap,
                              const std::shared_ptr<rhi::Cubemap>& skyCubeMap, int numSpecLayers,
                              settings::QualityState quality);
    void drawWaterAlphaPass(
        const std::shared_ptr<rhi::Cubemap>& skyCubeMap, const std::shared_ptr<rhi::UniformBuffer>& camera,
        const std::shared_ptr<rhi::UniformBuffer>& commonParams, const rhi::RenderTarget& target,
        const std::shared_ptr<rhi::Texture2D>& fragmentDepths, const std::shared_ptr<rhi::Texture2D>& depthNormals,
        const ShadowGeneratorDirectional* shadowGenerator, const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
        settings::ReflectionMode reflection, int reflectionLayer, const rhi::RenderTarget& specularResult,
        bool fullResSpecular, settings::QualityState quality, bool accumulating, const rhi::RenderTarget& sceneToSample,
        const rhi::RenderTarget& sceneToWrite, const rhi::DepthStencilState& depthStencil, bool alphaOcclusion);

private:
    rhi::DrawCall prepareDrawCall(const rhi::shader::UberParams& params, const rhi::RenderTarget& target,
                                  const std::shared_ptr<rhi::UniformBuffer>& camera,
                                  const std::shared_ptr<rhi::UniformBuffer>& commonParams) const;
    void bindBlueNoise(rhi::DrawCall& drawCall, rhi::shader::UberParams& params) const;
    void drawBothSides(rhi::DrawCall& drawCall);

    SceneRenderingManager& sceneRenderingManager;
};

} // namespace vistrel::renderer::rl
