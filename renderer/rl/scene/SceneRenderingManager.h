#pragma once

// The scene side of rendering on the desktop path: it owns every per-world data manager that
// turns the world's collections into GPU data (materials, culling, the model render manager,
// models, model entities, lights) and the height-map processor, brings them up to date
// around every world switch (preFrameUpdate before the switch, onUpdateData after it), keeps the
// scene's global bounding box, decides between bindless textures and texture arrays, and turns
// textures that finish loading in the background into scene-change interruptions. Passes reach
// the managers through its getters and draw the scene geometry through it.
//
// The meshlet step cuts new models into meshlets, measures their projected surface areas and
// queues them for unwrapping (rl/bvh); the spatial sound is not updated here.
// Render thread only.

#include "rl/culling/CullingManager.h"
#include "rl/scene/MaterialHeightmaps.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneChangeInterruptGate.h"

#include "control/environment/WindProperties.h"
#include "foundation/math/Aabb.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "world/entities/ModificationInfo.h"
#include "world/lights/LightManager.h"
#include "world/materials/MaterialDataManager.h"
#include "world/models/ConnectivityInformation.h"
#include "world/models/ModelDataManager.h"
#include "world/models/ModelEntityManager.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <chrono>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

class FilesystemBase;

namespace vistrel {
class IProgressReport;
}

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer {
class CVarRegistry;
class SceneTextureManagementBase;
} // namespace vistrel::renderer

namespace vistrel::renderer::world {
class TextureDataManager;
class WorldDataContainer;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class RenderingMode;

namespace bvh {
class MeshletUnwrapper;
}
namespace gi {
class ProjectedSurfaceAreaEstimator;
}

namespace videotextures {
class VideoTextureManager;
class VideoTextureRenderer;
} // namespace videotextures

class SceneRenderingManager : public ISceneRenderingManager, public SignalContainer {
public:
    SceneRenderingManager(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                          FilesystemBase& filesystem, CVarRegistry& registry,
                          world::TextureDataManager& textureDataManager, physics::IPhysics& physics);
    ~SceneRenderingManager() override;

    // ---- Around the world switch ----------------------------------------------------------
    // With `clear`, empties the change lists of model entities, materials and lights.
    void preFrameUpdate(bool clear);
    // Brings the managers up to date after the switch; true (and the updating signal) when any
    // collection changed.
    bool onUpdateData(IProgressReport* progress);
    void unloadAllData();
    // The materials, models, model entities and lights as the world file stores them; the
    // materials name their textures as copyTextures writes them for the mode; the lights are
    // export copies whose light profiles are copied into the profiles folder of `filesystem`
    // and named as written there.
    void addSceneDataToExport(world::WorldDataContainer& container, const FilesystemBase& filesystem,
                              world::StandaloneMode mode) const;
    // Writes the materials' texture files into the textures folder of `filesystem` through `copy`.
    void copyTextures(const FilesystemBase& filesystem, const world::ImagePostprocess& copy,
                      world::StandaloneMode mode) const;

    bool didSceneGeometryChangeThisFrame() const noexcept { return m_modelEntityManager.isChanged(); }
    bool didAnyCollectionChangeThisFrame() const noexcept;
    // Material changes, then model entity changes, then light changes, in list order.
    std::vector<world::ModificationInfo::ChangeInfo> getAllChangesInThisFrame() const;

    // Once a frame: applies textures that finished loading and answers whether loading is done
    // (false when nothing changed). Interrupts the rendering mode with a scene change at most
    // every r_asyncSceneChangeInterruptMinimumFrameDistance frames, and when the last texture
    // has arrived.
    bool updateAsyncTextureLoading(rhi::RenderExecutor& executor, RenderingMode& renderingMode, uint64_t frameIndex);
    // The video textures' time step and wait budget (seconds) from the next update on: the
    // frame's animation step, and how long an update may wait for a video's decoding step (at
    // least that of r_forceVideoResponsive). Until it is given, the videos follow the wall clock.
    void setVideoTextureStep(double frameSeconds, double waitSeconds) { m_videoStep = {frameSeconds, waitSeconds}; }

    // ---- Bounds and wind ------------------------------------------------------------------
    void updateGlobalBoundingBox();
    const Aabb& getGlobalBoundingBox() const noexcept { return m_globalBoundingBox; }
    const Aabb& getGlobalGeometricBoundingBox() const noexcept { return m_modelEntityManager.getGlobalBoundingBox(); }
    // Advances the wind by one frame of `dt` seconds (strength in kilometres per hour); the wind
    // vector is then direction times strength, with 0.05 times the strength in w.
    void updateWind(const glm::vec3& direction, float strength, float dt);
    const world::WindProperties& getWindProperties() const noexcept { return m_windProperties; }

    // ---- Textures -------------------------------------------------------------------------
    bool useBindlessTextures() const;
    uint32_t getRequiredTextureHandleType() const override;
    std::vector<std::shared_ptr<rhi::Texture2DArray>> getSceneTextureArrays() const override;
    rhi::SamplerSpecification getSceneTextureArraySampler() const override;
    std::shared_ptr<rhi::StableSamplerArray> getBindlessSceneTextures() const override;
    std::shared_ptr<rhi::BufferObject> getMaterialsBuffer() const override;
    std::shared_ptr<rhi::BufferObject> getTextureTransformsBuffer() const override;
    // One table serves both kinds: the management in use fills it with its own handles.
    std::shared_ptr<rhi::BufferObject> getTextureHandlesBuffer(uint32_t type) const override;

    // ---- ISceneRenderingManager -----------------------------------------------------------
    std::shared_ptr<rhi::BufferObject> getModelInstanceBuffer() const override;
    std::optional<LiveModelEntity> findLiveModelEntity(const world::EntityId& id) const override;
    void drawModelEntities(const std::vector<const world::ModelData*>& models,
                           const std::vector<uint32_t>& entityIndices, const std::vector<int64_t>& collectorIndices,
                           rhi::DrawCall& drawCall) override;
    void updateMaterialUniforms(rhi::DrawCall& drawCall) const override;
    glm::vec4 getWindVector() const override { return m_wind; }
    VegetationWind getVegetationWind() const override;
    CullingId registerForCulling(std::initializer_list<rhi::DrawType> drawTypes) override;
    void unregisterFromCulling(CullingId id) override;
    void fillGBufferZ(const world::Camera& camera, const GeometryDrawCalls& calls, const rhi::RenderTarget& depth,
                      const GBufferPassProperties& properties, CullingId id) override;
    void fillGBuffer(const world::Camera& camera, const GeometryDrawCalls& calls, const rhi::RenderTarget& depth,
                     const GBufferPassProperties& properties, CullingId id) override;
    ShadowCullingId registerForShadowCulling(std::initializer_list<rhi::ShadowDrawType> types) override;
    void unregisterFromShadowCulling(ShadowCullingId id) override;
    // Frustum culling against the shadow camera, then the casters of every registered shadow
    // draw type, both face orientations, with the call's own states; casters with a mask texture
    // cast only where their mask covers (see ShadowCasterDraws). Without a registration every
    // opaque caster draws unculled.
    void drawShadowCasters(const world::Camera& camera, const rhi::DrawCall& call, const rhi::RenderTarget& target,
                           ShadowCullingId id) override;
    void cullShadowCasters(const world::Camera& volume, ShadowCullingId id,
                           CullingParameters::FrustumType type) override;
    void drawCulledShadowCasters(const world::Camera& camera, const rhi::DrawCall& call,
                                 const rhi::RenderTarget& target, ShadowCullingId id) override;

    // ---- The managers ---------------------------------------------------------------------
    const rhi::GPUResourceAllocatorPtr& getGPUResourceAllocator() const noexcept { return m_allocator; }
    world::TextureDataManager& getTextureDataManager() noexcept { return m_textureDataManager; }
    const world::TextureDataManager& getTextureDataManager() const noexcept { return m_textureDataManager; }
    world::MaterialDataManager& getMaterialDataManager() noexcept { return m_materialDataManager; }
    const world::MaterialDataManager& getMaterialDataManager() const noexcept { return m_materialDataManager; }
    CullingManager& getCullingManager() noexcept { return m_cullingManager; }
    ModelRenderManager& getModelRenderManager() noexcept { return m_modelRenderManager; }
    IModelRenderManager& getIModelRenderManager() noexcept { return m_modelRenderManager; }
    world::ModelDataManager& getModelDataManager() noexcept { return m_modelDataManager; }
    const std::vector<std::shared_ptr<world::ModelData>>& getModelDatas() const noexcept
    {
        return m_modelDataManager.getModelDatas();
    }
    world::ModelEntityManager& getModelEntityManager() noexcept { return m_modelEntityManager; }
    // Whether any model entity is placed (none in an empty world).
    bool holdsModelEntities() const noexcept
    {
        return m_modelEntityManager.getModelEntitySlots().highestUsedIndex >= 0;
    }
    const std::vector<std::shared_ptr<world::ModelEntity>>& getModelEntities() const noexcept
    {
        return m_modelEntityManager.getModelEntities();
    }
    world::LightManager& getLightManager() noexcept { return m_lightManager; }
    HeightmapProcessor& getHeightmapProcessor() noexcept { return m_heightmapProcessor.getProcessor(); }
    world::ConnectivityInformation& getConnectivity() noexcept { return m_connectivity; }
    const std::shared_ptr<rhi::SSBO>& getModelOcclusionsBuffer() const noexcept
    {
        return m_modelRenderManager.getObjectOcclusionsBuffer();
    }
    lsignal::signal<void()>& getOnIsUpdatingChangedSignal() noexcept { return m_onIsUpdatingChanged; }
    const SceneChangeInterruptGate& getSceneChangeInterruptGate() const noexcept { return m_interruptGate; }

    // How often meshlets were brought up to date.
    uint64_t getMeshletUpdateCount() const noexcept { return m_meshletUpdates; }
    // Unwraps the meshlets for the lightmaps; made at the first meshlet update (null before).
    bvh::MeshletUnwrapper* getMeshletUnwrapper() noexcept { return m_meshletUnwrapper.get(); }

private:
    const SceneTextureManagementBase* sceneTextures() const;
    // Height maps of the loaded textures (all pending ones, or those of `ids`).
    void updateHeightmaps(const std::unordered_set<uint32_t>* ids);
    // Nothing at the low detail level (sys_spec 0).
    void updateMeshlets(const std::vector<world::ModificationInfo::ChangeInfo>& changes, IProgressReport* progress);
    // When sys_spec leaves 0: every model entity as if it had just been added.
    void updateMeshletsForSysSpecSwitch();

    lsignal::signal<void()> m_onIsUpdatingChanged;
    rhi::RenderExecutor& m_executor;
    CVarRegistry& m_registry;
    world::TextureDataManager& m_textureDataManager;
    world::WindProperties m_windProperties;
    MaterialHeightmaps m_heightmapProcessor;
    world::MaterialDataManager m_materialDataManager;
    CullingManager m_cullingManager;
    ModelRenderManager m_modelRenderManager;
    world::ModelDataManager m_modelDataManager;
    world::ModelEntityManager m_modelEntityManager;
    world::LightManager m_lightManager;
    physics::IPhysics& m_physics;
    // The scene's video textures, drawn into their scene textures before each frame.
    std::unique_ptr<videotextures::VideoTextureManager> m_videoTextures;
    // Made on the first frame with video textures, for the scene textures of that frame.
    std::unique_ptr<videotextures::VideoTextureRenderer> m_videoTextureRenderer;
    std::chrono::steady_clock::time_point m_lastVideoUpdate;
    std::optional<std::pair<double, double>> m_videoStep;
    Aabb m_globalBoundingBox;
    rhi::GPUResourceAllocatorPtr m_allocator;
    glm::vec4 m_wind{0.0f};
    world::ConnectivityInformation m_connectivity;
    SceneChangeInterruptGate m_interruptGate;
    uint64_t m_meshletUpdates = 0;
    std::unique_ptr<bvh::MeshletUnwrapper> m_meshletUnwrapper;
    std::unique_ptr<gi::ProjectedSurfaceAreaEstimator> m_surfaceAreas;
};

} // namespace vistrel::renderer::rl
