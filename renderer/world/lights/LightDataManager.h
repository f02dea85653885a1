#pragma once

// The desktop light data of one light type: per light slot the 12-byte light record, the volume
// transformation, the position and radius, the packed orientation record, the shadow-map index,
// the emitting shape (a byte per slot in a linear texture) and the indirect draw commands of the
// light's volume; it applies the radius adjustments of the light collision test.
//
// The volumes are culled on the GPU: a compute pass tests each volume against the camera and
// sets the instance count of its command in two copies of the template commands (the volumes
// that reach the camera's near plane, and the others inside the frustum); for the deferred path
// a depth-tested draw of the second set then marks, in the visible commands, every volume whose
// front faces lie before the scene. The shading draws the visible commands.
//
// Render thread only.

#include "foundation/math/ProjectionType.h"
#include "rhi/LinearTextureMemory.h"
#include "world/lights/AdjustLightData.h"
#include "world/lights/LightDataManagerBase.h"

#include <glm/vec2.hpp>

#include <optional>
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
    // Largest compute group of the volume culling.
    static constexpr std::uint32_t CULLING_GROUP_SIZE = 64;

    // Which culled commands the tiled path draws.
    enum class LightPassType : int { CameraIntersecting = 0, Visible = 1 };

    // The "LightCullCamIntersectionsParams" block of the culling pass.
    struct LightCullCamIntersectionsParams {
        glm::vec2 halfTileSize{0.5f, 0.5f};
        float maxScale = 1.0f;
        std::int32_t lightType = 0;
        std::uint32_t lightCount = 0;
    };
    static_assert(sizeof(LightCullCamIntersectionsParams) == 20);
    // The "LightParams" block of the shading draws: 0, then the caller's two values (the light
    // brightness and the light type's near clip distance).
    struct LightParams {
        std::uint32_t zero = 0;
        float value1 = 0.0f;
        float value2 = 0.0f;
    };
    static_assert(sizeof(LightParams) == 12);

    LightDataManager(const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry& cvars,
                     rhi::RenderExecutor& executor, LightType type);
    ~LightDataManager() override;

    void removeLight(const std::shared_ptr<Light>& light) override;
    void modifyLight(const std::shared_ptr<Light>& old, const std::shared_ptr<Light>& replacement);
    void flagLightIndexToBeCleared(const std::shared_ptr<Light>& light);

    void updateLightGpuData() override;
    void reallocateGpuDataBuffers(unsigned capacity) override;
    // Builds the volume mesh once and the stencil and rendering vertex inputs of the volumes.
    void setupVertexInputInfos();
    void uploadLightData(const std::shared_ptr<Light>& light, std::size_t slot, bool force);
    // The emitting shape of every slot's light (0 for empty slots) into the shape texture.
    void updateAllLightShapes();
    // Copies the template commands (nothing drawn) into the visible, camera-intersecting and
    // outside commands.
    void resetVisibleDrawCommands();
    void flagAllLightsAsNotUploaded();
    // Blanks the slot when its light was removed since the last update.
    void clearLightGpuDataIfRequired(std::size_t slot);
    void updateAllShadowMapIndices() override;
    // Uploads the changed range of the shadow-map index table and the shadow matrices.
    bool updateShadowMapIndicesAndMatrices() override;
    void updateShadowMatricesGpuData() override;
    bool initShadowMapTexture(unsigned units, unsigned resolution) override;
    const std::shared_ptr<rhi::UniformBuffer>& getShadowMatricesBuffer() const noexcept
    {
        return m_shadowMatricesBuffer;
    }

    // ---- Culling and drawing of the volumes (LightDataManagerVolumes.cpp) -------------------
    // The camera is its "CameraDataUbo" buffer and its projection type (the world does not see the
    // camera classes).
    // The compute step, then the depth-tested draw of the outside volumes against `depthTarget`
    // (the scene's reversed depth; this type's stencil bit is written where a volume passes).
    void cullLightVolumes(const std::shared_ptr<rhi::UniformBuffer>& cameraBuffer, ProjectionType projection,
                          const rhi::RenderTarget& depthTarget) const;
    // Sets, per slot, the instance count of `camIntersecting` to 1 for the volumes that reach the
    // camera's near plane and of `regular` to 1 for the other volumes inside the frustum (0 for
    // the rest). With a tile size the frustum test allows for proxies enlarged by the tiles.
    void cullCameraIntersectingAndOutSideFrustum(const std::shared_ptr<rhi::UniformBuffer>& cameraBuffer,
                                                 ProjectionType projection,
                                                 const std::shared_ptr<rhi::DrawIndirectBo>& camIntersecting,
                                                 const std::shared_ptr<rhi::DrawIndirectBo>& regular,
                                                 std::optional<glm::uvec2> tileSize) const;
    // Shading with shadows: "Light.glsl" over the volumes with this type's macro; the debug draws:
    // "LightsWriteDrawCommands.glsl" with DEBUG_DRAW; shading without shadows: no shader.
    rhi::DrawCall getDrawCall(LightPass pass, rhi::shader::UberParams& uberParams) const;
    // The shading passes draw the visible commands with the rendering input and "LightParams"
    // (0, value1, value2); the debug passes draw every, the camera-intersecting or the visible
    // commands with the stencil input.
    void drawLightVolumes(LightPass pass, rhi::DrawCall& drawCall, float value1, float value2) const;
    void drawCulledLightVolumes(LightPassType type, rhi::DrawCall& drawCall) const;
    // One light's volume from the draw-all commands, with its type as "LightType".
    void drawSpecificVolume(const std::shared_ptr<Light>& light, rhi::DrawCall& drawCall) const;
    // The commands of `buffer` for every slot, with the rendering input.
    void drawLightVolumes(const std::shared_ptr<rhi::DrawIndirectBo>& buffer, rhi::DrawCall& drawCall) const;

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
    const std::shared_ptr<rhi::DrawIndirectBo>& getDrawVisibleCommandBuffer() const noexcept
    {
        return m_visibleCommands;
    }
    const std::shared_ptr<rhi::DrawIndirectBo>& getCamIntersectingCommandBuffer() const noexcept
    {
        return m_camIntersectingCommands;
    }
    const std::shared_ptr<rhi::DrawIndirectBo>& getOutsideCommandBuffer() const noexcept { return m_outsideCommands; }
    const std::shared_ptr<rhi::LinearTextureMemory>& getLightShapesTexture() const noexcept { return m_shapesTexture; }

private:
    void clearSlot(std::size_t slot);
    void smoothRadiiOfNeighbours();
    // An indexed multi-draw of `buffer`'s commands for every slot to draw, when it exists.
    void drawCommands(const std::shared_ptr<rhi::DrawIndirectBo>& buffer, rhi::DrawCall& drawCall) const;

    const CVarRegistry& m_cvars;
    std::shared_ptr<rhi::VBO> m_shadowMapIndexBuffer;
    std::shared_ptr<rhi::DrawIndirectBo> m_drawAllCommands;
    std::shared_ptr<rhi::DrawIndirectBo> m_visibleCommands;
    std::shared_ptr<rhi::DrawIndirectBo> m_camIntersectingCommands;
    std::shared_ptr<rhi::DrawIndirectBo> m_templateCommands;
    std::shared_ptr<rhi::DrawIndirectBo> m_outsideCommands;
    std::shared_ptr<rhi::LinearTextureMemory> m_shapesTexture;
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
