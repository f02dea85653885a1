#pragma once

// The scene side of the web render path. It owns the web model render manager, the material
// table, the web light manager and the scene's wind; a world reaches it only as a whole, from a
// loaded world file (loadWorld), never through the world's edit collections. The next data update
// turns the loaded world into device data: merged model buffers, per-entity textures, material
// tables and lights. The G-buffer and shadow passes draw through it: each view's batches are
// culled on the CPU against its camera, then drawn merged, material by material.
//
// At most MaxPhysicsEntities model entities become physics bodies (the largest by box volume).
// Render thread only.

#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/MaterialHeightmaps.h"
#include "rl/scene/ModelRenderManagerWeb.h"

#include "control/environment/WindProperties.h"
#include "foundation/math/Aabb.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "world/lights/LightManagerWeb.h"
#include "world/materials/MaterialDataManager.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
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
class SceneTextureManagementArrays;
} // namespace vistrel::renderer

namespace vistrel::renderer::rhi {
class UniformBuffer;
}

namespace vistrel::renderer::world {
class Light;
class ModelEntity;
class TextureDataManager;
class WorldDataContainer;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class SceneRenderingManagerWeb : public ISceneRenderingManager, public SignalContainer {
public:
    static constexpr std::size_t MaxPhysicsEntities = 250000;

    SceneRenderingManagerWeb(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                             FilesystemBase& filesystem, CVarRegistry& registry,
                             world::TextureDataManager& textureDataManager, physics::IPhysics& physics);
    ~SceneRenderingManagerWeb() override;

    // Replaces the whole scene (materials, models, entities, their physics bodies, lights) by the
    // container's; the device data follows at the next onUpdateData.
    void loadWorld(const world::WorldDataContainer& container);

    // An edit of the shown world that the scene takes in place, without the whole world again.
    struct Edits {
        // Entities of the world at their new places, each of a model the scene holds unchanged
        // under the same id (only their transforms are read).
        std::vector<std::shared_ptr<const world::ModelEntity>> moved;
        // Entities the world no longer holds (hidden where they stood until a move places them).
        std::vector<world::EntityId> removed;
        // The scene side's own copies of materials that changed or are new.
        std::vector<world::MaterialPtr> materials;
        // The scene side's own copies of every light, when the lights changed.
        std::optional<std::vector<std::shared_ptr<world::Light>>> lights;
    };
    // Takes the edit onto the device at once. False when part of it needs the whole world again:
    // a world still to be prepared, a material drawn in another way than before (another draw
    // type or billboard kind, which files its surfaces elsewhere), an entity not held or mirrored
    // anew, or moved or removed entities while the scene keeps physics bodies. The scene may then be
    // part-way edited: the caller gives it the whole world.
    bool applyEdits(const Edits& edits);
    // The whole worlds the scene took (loadWorld) and the edits it took in place (any thread).
    std::size_t getWorldLoadCount() const noexcept { return m_worldLoads.load(); }
    std::size_t getEditCount() const noexcept { return m_editsApplied.load(); }
    // Whether loaded worlds' entities become physics bodies (from the start they do). A scene side
    // that shows a world whose bodies the physics holds already (of the same entities, kept by
    // another side) makes none; a change takes effect at the next world.
    void setAddsPhysicsBodies(bool adds) noexcept { m_addsPhysicsBodies = adds; }
    void preFrameUpdate() noexcept { m_geometryChangedThisFrame = false; }
    // True when the scene's geometry changed this frame (a loaded world reached the device).
    // Every call first brings the textures whose loading finished into the texture arrays.
    bool onUpdateData(IProgressReport* progress);
    // Moves finished texture loads into the texture arrays (the materials' textures stream in
    // after the world); true once nothing is loading any more.
    bool updateAsyncTextureLoading();
    // Empties the material table and the lights; the models stay until the next world.
    void unloadAllData();

    void updateGlobalBoundingBox();
    const Aabb& getGlobalBoundingBox() const noexcept { return m_globalBoundingBox; }
    const Aabb& getGlobalGeometricBoundingBox() const noexcept { return m_modelRenderManager.getBoundingBox(); }
    bool didSceneGeometryChangeThisFrame() const noexcept { return m_geometryChangedThisFrame; }
    void updateWind(const glm::vec3& direction, float strength, float dt);
    bool useBindlessTextures() const noexcept { return false; }

    ModelRenderManagerWeb& getModelRenderManagerWeb() noexcept { return m_modelRenderManager; }
    IModelRenderManager& getIModelRenderManager() noexcept { return m_modelRenderManager; }
    world::MaterialDataManager& getMaterialDataManager() noexcept { return m_materialDataManager; }
    world::LightManagerWeb& getLightManager() noexcept { return m_lightManager; }
    const world::LightManagerWeb& getLightManagerConst() const noexcept { return m_lightManager; }
    world::TextureDataManager& getTextureDataManager() noexcept { return m_textureDataManager; }
    const world::WindProperties& getWindProperties() const noexcept { return m_windProperties; }
    const rhi::GPUResourceAllocatorPtr& getGPUResourceAllocator() const noexcept { return m_allocator; }
    const std::vector<std::shared_ptr<world::ModelData>>& getModelDatas() const noexcept
    {
        return m_modelRenderManager.getModelDatas();
    }
    const std::vector<std::shared_ptr<world::ModelEntity>>& getModelEntities() const noexcept
    {
        return m_modelRenderManager.getModelEntities();
    }
    lsignal::signal<void()>& getOnIsUpdatingChangedSignal() noexcept { return m_onIsUpdatingChanged; }

    // ---- ISceneRenderingManager -----------------------------------------------------------
    // The web path keeps no instance buffer: entities are read from the per-entity textures.
    std::shared_ptr<rhi::BufferObject> getModelInstanceBuffer() const override { return nullptr; }
    void updateMaterialUniforms(rhi::DrawCall& drawCall) const override;
    uint32_t getRequiredTextureHandleType() const override { return 2; }
    std::shared_ptr<rhi::BufferObject> getMaterialsBuffer() const override;
    std::shared_ptr<rhi::BufferObject> getTextureTransformsBuffer() const override;
    std::shared_ptr<rhi::BufferObject> getTextureHandlesBuffer(uint32_t type) const override;
    std::vector<std::shared_ptr<rhi::Texture2DArray>> getSceneTextureArrays() const override;
    rhi::SamplerSpecification getSceneTextureArraySampler() const override;
    glm::vec4 getWindVector() const override { return m_wind; }
    CullingId registerForCulling(std::initializer_list<rhi::DrawType> drawTypes) override;
    void unregisterFromCulling(CullingId id) override;
    void fillGBufferZ(const world::Camera& camera, const GeometryDrawCalls& calls, const rhi::RenderTarget& depth,
                      const GBufferPassProperties& properties, CullingId id) override;
    // Culls the view against the camera, then draws the standard draw types (animated vegetation
    // among them, without sway) with calls.standard and the displaced ones with calls.displaced,
    // front faces, then back faces with their own material side; then tests which nodes the
    // drawn depth hides (for the view's next culls).
    void fillGBuffer(const world::Camera& camera, const GeometryDrawCalls& calls, const rhi::RenderTarget& depth,
                     const GBufferPassProperties& properties, CullingId id) override;
    ShadowCullingId registerForShadowCulling(std::initializer_list<rhi::ShadowDrawType> types) override;
    void unregisterFromShadowCulling(ShadowCullingId id) override;
    // Culls the shadow view against the shadow camera and draws its casters, both sides, with the
    // call's own states (an id that names no view draws every opaque caster); casters of the
    // types other than the opaque one cast only where their mask textures cover.
    void drawShadowCasters(const world::Camera& camera, const rhi::DrawCall& call, const rhi::RenderTarget& target,
                           ShadowCullingId id) override;
    void cullShadowCasters(const world::Camera& volume, ShadowCullingId id,
                           CullingParameters::FrustumType type) override;
    void drawCulledShadowCasters(const world::Camera& camera, const rhi::DrawCall& call,
                                 const rhi::RenderTarget& target, ShadowCullingId id) override;

    // Adds the view's emissive surfaces (as its last cull saw them) to the light target, depth
    // test equal against the G-buffer's depth.
    void drawEmissiveGeometry(const rhi::RenderTarget& lightTarget, const rhi::RenderTarget& depthTarget,
                              const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                              const std::shared_ptr<rhi::UniformBuffer>& gBufferParamsUbo, CullingId id);

    // Draws the view's transparent surfaces (as its last cull saw them) with the call's program,
    // targets and blending: front faces with back faces culled, then the back sides with front
    // faces culled; each material's draws carry its index in the material table and what
    // `setMaterial` (when given) attaches for the material.
    void drawTransparentGeometry(const rhi::DrawCall& call, rhi::VertexAttribute attributes, CullingId id,
                                 const ModelRenderManagerWeb::MaterialCallback* setMaterial = nullptr);

    // One draw type's models of one face orientation with the call (a web model call), each
    // material's draws carrying its index in the material table: what the view's last cull saw,
    // or every one of them for no view (or an id that names none). `setMaterial` (when given)
    // attaches more of each material.
    void drawModels(rhi::DrawCall& call, rhi::DrawType type, rhi::FaceOrientation orientation,
                    rhi::VertexAttribute attributes, std::optional<CullingId> id,
                    const ModelRenderManagerWeb::MaterialCallback* setMaterial = nullptr);

    // The web variant of a model call: the shader reads the per-entity textures and the
    // material of each draw, the call binds the material table.
    rhi::DrawCall webModelCall(const rhi::DrawCall& call) const;

private:
    void addPhysicsBodies();
    void removePhysicsBodies();
    // The scene's texture arrays; null while its textures are managed otherwise.
    const SceneTextureManagementArrays* sceneTextureArrays() const;
    // Gives each material's draws its index in the material table and its common uniforms, then
    // what `more` attaches.
    ModelRenderManagerWeb::MaterialCallback
    materialIndexSetter(const ModelRenderManagerWeb::MaterialCallback* more = nullptr) const;
    void drawGroup(rhi::DrawCall& call, std::initializer_list<rhi::DrawType> types, rhi::VertexAttribute attributes,
                   CullingId id, bool perTypeStates);
    void drawShadowView(const rhi::DrawCall& call, ShadowCullingId id);

    lsignal::signal<void()> m_onIsUpdatingChanged;
    rhi::RenderExecutor& m_executor;
    CVarRegistry& m_registry;
    world::TextureDataManager& m_textureDataManager;
    MaterialHeightmaps m_heightmapProcessor;
    world::MaterialDataManager m_materialDataManager;
    ModelRenderManagerWeb m_modelRenderManager;
    world::LightManagerWeb m_lightManager;
    physics::IPhysics& m_physics;
    Aabb m_globalBoundingBox;
    bool m_dataUpdatePending = false;
    bool m_geometryChangedThisFrame = false;
    bool m_addsPhysicsBodies = true;
    std::atomic<std::size_t> m_worldLoads{0};
    std::atomic<std::size_t> m_editsApplied{0};
    rhi::GPUResourceAllocatorPtr m_allocator;
    world::WindProperties m_windProperties;
    glm::vec4 m_wind{0.0f};
    // The id the unculled shadow draws use for an id that names no view.
    ShadowCullingId m_allShadowCasters;
};

} // namespace vistrel::renderer::rl
