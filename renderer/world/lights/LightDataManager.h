#pragma once

// The desktop light data of one light type: per light slot the 12-byte light record, the volume
// transformation, the position and radius, the packed orientation record, the shadow-map index
// and the indirect draw commands of the light's volume; it applies the radius adjustments of the
// light collision test. Render thread only.

#include "world/lights/AdjustLightData.h"
#include "world/lights/LightDataManagerBase.h"

#include <set>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

class LightDataManager : public LightDataManagerBase {
public:
    static constexpr std::uint32_t DRAW_COMMAND_SIZE = 20;
    static constexpr std::uint32_t POSITION_RADIUS_SIZE = 16;
    static constexpr std::uint32_t PACKED_LIGHT_SIZE = 24;
    // Spare slots of every reallocation.
    static constexpr unsigned CAPACITY_MARGIN = 10;

    LightDataManager(const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry& cvars,
                     rhi::RenderExecutor& executor, LightType type);
    ~LightDataManager() override;

    void removeLight(const std::shared_ptr<Light>& light) override;
    void modifyLight(const std::shared_ptr<Light>& old, const std::shared_ptr<Light>& replacement);
    void flagLightIndexToBeCleared(const std::shared_ptr<Light>& light);

    void updateLightGpuData() override;
    void reallocateGpuDataBuffers(unsigned capacity) override;
    void uploadLightData(const std::shared_ptr<Light>& light, std::size_t slot, bool force);
    void updateAllShadowMapIndices() override;
    // Uploads the changed range of the shadow-map index table and the shadow matrices.
    bool updateShadowMapIndicesAndMatrices() override;
    void updateShadowMatricesGpuData() override;
    bool initShadowMapTexture(unsigned units, unsigned resolution) override;
    const std::shared_ptr<rhi::UniformBuffer>& getShadowMatricesBuffer() const noexcept
    {
        return m_shadowMatricesBuffer;
    }

    std::vector<AdjustLightData> collectRadiusAdjustements(bool force) const;
    void applyRadiusAdjustements(const std::vector<AdjustLightData>& results);
    void setAdjustedRadiusToInitial();

    const std::shared_ptr<rhi::VBO>& getShadowMapIndicesBuffer() const noexcept { return m_shadowMapIndexBuffer; }
    const std::shared_ptr<rhi::SSBO>& getLightPosRadiusBuffer() const noexcept { return m_positionRadiusBuffer; }
    const std::shared_ptr<rhi::SSBO>& getLightDataPackedBuffer() const noexcept { return m_packedBuffer; }
    const std::shared_ptr<rhi::DrawIndirectBo>& getDrawAllCommandBuffer() const noexcept { return m_drawAllCommands; }
    const std::shared_ptr<rhi::DrawIndirectBo>& getDrawTemplateCommandBuffer() const noexcept
    {
        return m_templateCommands;
    }

private:
    void clearSlot(std::size_t slot);
    void smoothRadiiOfNeighbours();

    const CVarRegistry& m_cvars;
    std::shared_ptr<rhi::VBO> m_shadowMapIndexBuffer;
    std::shared_ptr<rhi::DrawIndirectBo> m_drawAllCommands;
    std::shared_ptr<rhi::DrawIndirectBo> m_templateCommands;
    std::shared_ptr<rhi::SSBO> m_positionRadiusBuffer;
    std::shared_ptr<rhi::SSBO> m_packedBuffer;
    std::shared_ptr<rhi::UniformBuffer> m_shadowMatricesBuffer;
    std::set<std::size_t> m_slotsToClear;
};

namespace detail {
// A unit vector in 32 bits: octahedral x and y as signed 16-bit values (0 for a zero vector).
std::uint32_t encodeOctahedral(const glm::vec3& v) noexcept;
} // namespace detail

} // namespace vistrel::renderer::world
