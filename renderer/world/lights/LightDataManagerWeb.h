#pragma once

// The light data of one light type for the web-quality renderer. Its lights are drawn as
// instanced light volumes in two steps: a stencil pass marks, in this type's stencil bit, the
// pixels whose surface lies behind a volume's front faces, and the shading pass draws the volumes
// again where the mark is set. A volume that reaches the camera's near plane has no front faces
// to mark, so such volumes carry a per-slot flag and are shaded by a second draw on stencil bit 7.
// The shadow-map index table and the shadow matrices reach the shaders as linear textures.
//
// Render thread only.

#include "foundation/math/Frustum.h"
#include "rhi/DrawCall.h"
#include "rhi/LinearTextureMemory.h"
#include "world/lights/LightDataManagerBase.h"

#include <cstdint>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

class LightDataManagerWeb : public LightDataManagerBase {
public:
    // The "LightParams" block of each shading draw: 0 for the draw of all lights, 1 for the draw
    // of the volumes that reach the near plane, and two values of the caller.
    struct LightParams {
        std::int32_t mode = 0;
        float value1 = 0.0f;
        float value2 = 0.0f;
    };
    static_assert(sizeof(LightParams) == 12);

    // Stencil bit of the volumes that the camera is inside.
    static constexpr std::uint32_t CAMERA_INSIDE_STENCIL_BIT = 7;

    LightDataManagerWeb(const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry& registry,
                        rhi::RenderExecutor& executor, LightType type);
    ~LightDataManagerWeb() override;

    // Uploads the records, volume transformations and shadow tables of every slot up to the
    // highest used one, sizing the buffers to exactly that count; nothing unless lights changed.
    void updateLightGpuData() override;
    void reallocateGpuDataBuffers(unsigned capacity) override;
    void setupVertexInputInfos();

    // The stencil pass of this type into target (depth tested against the scene, no colour),
    // with the camera's uniform buffer as "CameraDataUbo".
    void cullLightVolumes(const std::shared_ptr<rhi::UniformBuffer>& cameraBuffer,
                          const rhi::RenderTarget& target) const;
    // A draw call for the pass with its shader and this type's macro set in uberParams.
    rhi::DrawCall getDrawCall(LightPass pass, rhi::shader::UberParams& uberParams) const;
    // The shading draws of this type into a draw call prepared by getDrawCall.
    void drawLightVolumes(LightPass pass, rhi::DrawCall& drawCall, float value1, float value2) const;

    // Recomputes which volumes reach the near plane of the frustum and uploads the flags.
    void updateIntersectingLights(const Frustum& frustum);
    std::uint64_t getCamIntersectingVolumesCount() const noexcept { return m_camIntersectingVolumesCount; }

    bool initShadowMapTexture(unsigned units, unsigned resolution) override;
    void updateAllShadowMapIndices() override;
    void updateShadowMatricesGpuData() override;
    // Uploads both tables when the index table changed; false when it did not.
    bool updateShadowMapIndicesAndMatrices() override;

    const std::shared_ptr<rhi::VBO>& getCameraIntersectionFlagsBuffer() const noexcept
    {
        return m_cameraIntersectionFlagsBuffer;
    }
    const std::shared_ptr<rhi::LinearTextureMemory>& getShadowMatricesTexture() const noexcept
    {
        return m_shadowMatricesTexture;
    }
    const std::shared_ptr<rhi::LinearTextureMemory>& getShadowMapIndicesTexture() const noexcept
    {
        return m_shadowMapIndicesTexture;
    }

private:
    void setupInstancedDraw(rhi::DrawCall& drawCall) const;

    const CVarRegistry& m_registry;
    std::uint64_t m_camIntersectingVolumesCount = 0;
    std::shared_ptr<rhi::VBO> m_cameraIntersectionFlagsBuffer;
    std::shared_ptr<rhi::LinearTextureMemory> m_shadowMatricesTexture;
    std::shared_ptr<rhi::LinearTextureMemory> m_shadowMapIndicesTexture;
};

} // namespace vistrel::renderer::world
