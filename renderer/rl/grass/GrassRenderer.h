#pragma once

// Grass blades over every grass-material surface, entirely on the GPU. Once per frame the
// position pass rasterises the grass surfaces from above into the raster around the camera
// (GrassPlacement) and appends one blade per covered cell to a position buffer, counting detailed
// blades (the glTF blade) and simple ones (two crossed quads) in two atomic counters. Per view,
// the draw pass copies the counters into two indirect commands and draws both meshes instanced
// over the stored positions into the G-buffer (or the depth pre-pass). No position comes back to
// the CPU. Render thread only.
//
// Per view, the screen-space pass draws the grass surfaces themselves again over their depth
// and bends their shading normals by the tileable grass normal map. With wind, the blades sway
// (the wind noise scrolled over the field) and write their own velocities.
//
// Call order: initialize once; per frame writePositions; per view renderQuads (depth pre-pass,
// then G-buffer) and renderScreenSpaceGrass.

#include "rl/culling/CullingId.h"
#include "rl/geometry/MeshGpuData.h"
#include "rl/instance/RenderInstanceEnums.h"
#include "rl/settings/RenderSettingsTypes.h"

#include "control/camera/CameraUbo.h"
#include "foundation/meshes/IndexedMesh.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <memory>

class FilesystemBase;
class SectionPlaneState;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawIndirectBo;
class RenderExecutor;
class RenderTargetManager;
class SSBO;
class Texture2D;
class UniformBuffer;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {

class GBuffer;
class SceneRenderingManager;

class GrassRenderer : public rhi::GPUResourceAllocatorUser {
public:
    // Blades the position buffers hold (16-byte positions and 4-byte attributes each).
    static constexpr uint32_t RasterCapacity = 2000000;
    static constexpr float MaxGrassHeight = 0.2f;
    static constexpr const char* MeshFile = "Vistrel/GrassMesh/GrassMesh.gltf";

    GrassRenderer(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                  SceneRenderingManager& sceneRenderingManager, const CVarRegistry& registry,
                  const FilesystemBase& filesystem, std::shared_ptr<rhi::RenderTargetManager> renderTargetManager);
    ~GrassRenderer() override;

    // Counters, meshes, indirect commands and position buffers. A missing blade model or position
    // buffer leaves grass off for good (with an error line). The blade and grass normal images are
    // loaded when grass is first drawn.
    void initialize();
    // Whether the blade and grass normal images have been loaded.
    bool hasLoadedImages() const noexcept { return m_imagesLoaded; }
    bool isInitialized() const noexcept { return m_quadPositions && m_quadAttributes && m_detailedMeshGpu.isLoaded(); }

    bool isGrassActive() const;
    float calcGrassDrawDistance(const world::Camera& camera) const;

    // The position pass of this frame, placed by the camera of `camera`.
    void writePositions(const world::CameraUbo::CameraBuffer& camera, settings::QualityState quality);
    // The draw pass of one view into `targets` (G-buffer albedo, normal, geometric normal, depth,
    // velocity; DEPTH_ONLY: the depth in slot 0 alone).
    void renderQuads(const std::array<rhi::RenderTarget, 5>& targets, const world::CameraUbo::CameraBuffer& camera,
                     const std::shared_ptr<rhi::UniformBuffer>& gBufferParams, const SectionPlaneState& sectionPlane,
                     GeometryPassType passType, bool writeStencil);
    // The grass surfaces of the view's culled GRASS_DRAW geometry, equal depth test, into the
    // G-buffer's shading-normal words.
    void renderScreenSpaceGrass(GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera, CullingId cullingId);
    // The counter's 4 bytes into the command's instance count.
    void writeIndirectCommandBuffer(const std::shared_ptr<rhi::SSBO>& counter,
                                    const std::shared_ptr<rhi::DrawIndirectBo>& commands) const;

    const settings::GrassRenderSettings& getSettings() const noexcept { return m_settings; }
    const glm::mat4& getRasterViewProjection() const noexcept { return m_rasterViewProjection; }
    const std::shared_ptr<rhi::SSBO>& getDetailedCounter() const noexcept { return m_numGrassQuads; }
    const std::shared_ptr<rhi::SSBO>& getSimpleCounter() const noexcept { return m_numSimpleGrassQuads; }
    const rhi::RenderTarget& getGrassSpecularTarget() const noexcept { return m_grassSpecularTarget; }
    // The cells of the raster the position pass drew last (offset and extent).
    const glm::uvec4& getRasterRect() const noexcept { return m_rasterRect; }

private:
    bool hasGrass() const;
    bool windActive() const;
    // The blade images and the grass normal map, at the first call.
    void loadImages();
    void drawMesh(rhi::DrawCall& call, const meshes::IndexedMesh& mesh, const MeshGpuData& gpu,
                  const std::shared_ptr<rhi::SSBO>& counter, const std::shared_ptr<rhi::DrawIndirectBo>& commands,
                  const glm::mat4& worldToRasterUv, const glm::vec4& plane, float drawDistance, float pixelAngle,
                  bool simple);

    rhi::RenderExecutor& m_executor;
    SceneRenderingManager& m_sceneRenderingManager;
    const CVarRegistry& m_registry;
    const FilesystemBase& m_filesystem;
    std::shared_ptr<rhi::RenderTargetManager> m_renderTargetManager;
    rhi::RenderTarget m_grassSpecularTarget;
    std::array<std::shared_ptr<rhi::Texture2D>, 2> m_grassTextures;
    std::shared_ptr<rhi::Texture2D> m_grassNormalTexture;
    bool m_imagesLoaded = false;
    // The wind's periodic noise, which sways the blades (the scene keeps a wind vector only).
    std::shared_ptr<rhi::Texture2D> m_windNoiseTexture;
    glm::uvec4 m_rasterRect{0};
    std::shared_ptr<rhi::SSBO> m_numGrassQuads;
    std::shared_ptr<rhi::SSBO> m_numSimpleGrassQuads;
    std::shared_ptr<rhi::SSBO> m_quadPositions;
    std::shared_ptr<rhi::SSBO> m_quadAttributes;
    std::shared_ptr<rhi::DrawIndirectBo> m_detailedIndirectCommands;
    std::shared_ptr<rhi::DrawIndirectBo> m_simpleIndirectCommands;
    glm::mat4 m_rasterViewProjection{1.0f};
    meshes::IndexedMesh m_detailedMesh;
    MeshGpuData m_detailedMeshGpu;
    meshes::IndexedMesh m_simpleMesh;
    MeshGpuData m_simpleMeshGpu;
    settings::GrassRenderSettings m_settings;
};

} // namespace vistrel::renderer::rl
