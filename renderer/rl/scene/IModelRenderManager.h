#pragma once

// What passes outside the scene side need of the model render manager: culling registration,
// frustum-only culls and the number of draw commands per draw type. Render thread only.

#include "rl/culling/CullingId.h"
#include "rl/culling/CullingParameters.h"

#include "rhi/DrawType.h"

#include <cstddef>
#include <initializer_list>
#include <optional>

class Frustum;

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::rl {

class IModelRenderManager {
public:
    virtual ~IModelRenderManager() = default;

    virtual CullingId registerForCulling(std::initializer_list<rhi::DrawType> drawTypes) = 0;
    virtual ShadowCullingId registerForCulling(std::initializer_list<rhi::ShadowDrawType> shadowDrawTypes) = 0;
    virtual void unregisterFromCulling(CullingId id) = 0;
    virtual void unregisterFromCulling(ShadowCullingId id) = 0;
    virtual void frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& executor, CullingId id,
                                   CullingParameters::FrustumType frustumType) = 0;
    virtual void frustumCullModels(const Frustum& frustum, rhi::RenderExecutor& executor, ShadowCullingId id,
                                   CullingParameters::FrustumType frustumType) = 0;
    virtual std::size_t getNumCommands(rhi::DrawType drawType,
                                       std::optional<rhi::FaceOrientation> orientation) const = 0;
    virtual std::size_t getNumCommands(rhi::ShadowDrawType shadowDrawType,
                                       std::optional<rhi::FaceOrientation> orientation) const = 0;
};

} // namespace vistrel::renderer::rl
