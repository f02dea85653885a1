#pragma once

// The renderer's scene database: models (geometry shared by instances), model instances,
// materials, lights and favourite views, each kind in its own double-buffered update collection.
// Edits (from the application's thread through the exported interface, or from console commands
// on the render thread) only record pending changes; a commit (`switchBufferInNextFrame`) freezes
// them as one batch, and the render loop's `switchBuffer` hands each collection's batch to its
// observer, in the order materials, model data, instances, lights, views, placeholder geometry,
// placeholder instances.
//
// Locks: `m_worldLock` guards the pending-switch flag, the switch callbacks and the commit and
// switch steps; it is taken before any collection lock. Switch callbacks run with no lock held.

#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "sound/Auralization.h"
#include "world/WorldResult.h"
#include "api/public/VistrelModelTypes.h"
#include "api/public/VistrelPlaceholderTypes.h"
#include "world/collections/UpdateCollection.h"
#include "world/collections/UsageCountCollection.h"
#include "world/entities/EntityIdGenerator.h"
#include "world/lights/Light.h"
#include "world/lights/LightDescription.h"
#include "world/materials/Material.h"
#include "world/models/ConnectivityInformation.h"
#include "world/models/ModelData.h"
#include "world/models/ModelDataRaw.h"
#include "world/models/ModelEntity.h"
#include "world/placeholders/PlaceholderGeometry.h"
#include "world/placeholders/PlaceholderInstance.h"
#include "world/views/ViewEntity.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {

class WorldDataContainer;

class World : public SignalContainer {
public:
    using SwitchCallback = std::function<void(int)>;

    World(FilesystemBase& filesystem, CVarRegistry& cvars);
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Observers -------------------------------------------------------------------------
    void registerModelDataObserver(CollectionObserver<EntityId, ModelData>* observer)
    {
        m_modelDatas.setObserver(observer);
    }
    void registerModelEntityObserver(CollectionObserver<EntityId, ModelEntity>* observer)
    {
        m_modelEntities.setObserver(observer);
    }
    void registerLightEntityObserver(CollectionObserver<EntityId, Light>* observer) { m_lights.setObserver(observer); }
    void registerMaterialObserver(CollectionObserver<EntityId, Material>* observer)
    {
        m_materials.setObserver(observer);
    }
    void registerViewDataObserver(CollectionObserver<EntityId, ViewEntity>* observer)
    {
        m_favoriteViews.setObserver(observer);
    }
    void registerPlaceholderModelObserver(CollectionObserver<EntityId, PlaceholderGeometry>* observer)
    {
        m_placeholderGeometry.setObserver(observer);
    }
    void registerPlaceholderInstanceObserver(CollectionObserver<EntityId, PlaceholderInstance>* observer)
    {
        m_placeholderInstances.setObserver(observer);
    }
    void unregisterCollectionObservers();

    // ---- Models and instances (application's thread) ----------------------------------------
    // A model from the interface's four-stream record (turned into the stream record below).
    WorldResult createModelFromGeometry(const EntityId& id, const ModelGeometryParams& params);
    // A model under the base id of `id` from the interface's stream record: MODEL_ALREADY_EXISTS
    // when there is one; INVALID_PARAMETER without streams, for a stream of an unknown kind or of
    // the wrong element size, without front or back texture coordinates, or when the rendering
    // data cannot be prepared. The buffers' counts are trusted (the interface checks them).
    WorldResult createModelFromGeometry2(const EntityId& id, const ModelGeometryParamsExtended& params);
    // A model under `id` itself from a glTF file, with the materials the file brings (recorded
    // even when the model then fails): MODEL_ALREADY_EXISTS, IO_ERROR for a file that cannot be
    // read, or the answer of the last step. A refused file's reason (the file, what is wrong and
    // where) goes to `failure` when one is given.
    WorldResult createModelFromAssetFile(const EntityId& id, const std::filesystem::path& path,
                                         std::string* failure = nullptr);
    // A model from raw data under the base id of `id`, then the common last step. No existence
    // check (console commands and test content make fresh ids).
    WorldResult createModelFromRawData(const EntityId& id, const ModelDataRaw& raw);
    // Bounds, connectivity, merged index collectors, preparation for rendering; the model is
    // recorded only when all succeed.
    WorldResult finalizeAndAddModelData(const EntityId& id, std::shared_ptr<ModelData> data);
    WorldResult removeModel(const EntityId& id);
    WorldResult addModelInstance(const EntityId& id, const glm::mat3& rotationScale, const glm::vec3& translation);
    WorldResult removeModelInstance(const EntityId& id);

    // ---- Materials, views, lights ------------------------------------------------------------
    void addMaterial(const EntityId& id, const MaterialParams& params,
                     const std::vector<MaterialTextureParameter>& textures);
    void removeMaterial(const EntityId& id) { m_materials.removeEntity(id); }
    void removeAllMaterials() { m_materials.clearCollection(); }
    void addFavoriteView(const EntityId& id, const std::wstring& name, const ViewParams& params);
    void removeFavoriteView(const EntityId& id) { m_favoriteViews.removeEntity(id); }
    void removewAllFavoriteViews() { m_favoriteViews.clearCollection(); }
    // False when the id is already in the future world (nothing recorded).
    bool addLight(const EntityId& id, const LightDescription& description);
    bool removeLight(const EntityId& id);

    // ---- Placeholders (application's thread) -------------------------------------------------
    // Geometry under the base id of `id`: MODEL_ALREADY_EXISTS when there is one; the records
    // are checked (vertices given, normals none or one per vertex, whole triangles whose indices
    // name a vertex), INVALID_PARAMETER otherwise.
    WorldResult createPlaceholderModel(const EntityId& id, const PlaceholderGeometryParams& params);
    // As for models: INVALID_PARAMETER for an instance id, MODEL_DOES_NOT_EXIST, MODEL_STILL_IN_USE.
    WorldResult removePlaceholderModel(const EntityId& id);
    WorldResult addPlaceholderInstance(const EntityId& id, const PlaceholderInstanceParams& params);
    WorldResult removePlaceholderInstance(const EntityId& id);
    void removeAllPlaceholders();

    // ---- Sound sources (any thread; the auralization plays them) -------------------------------
    bool existsSoundSourceInFutureWorld(const EntityId& id) const
    {
        return m_auralization.existsSoundSourceInFuturWorld(id);
    }
    // Throws sound::SoundError for a source without short id.
    void addSoundSource(const sound::SoundSourceParams& params) { m_auralization.addSoundSource(params); }
    void updateSoundSource(const sound::SoundSourceParams& params, bool fileValid)
    {
        m_auralization.updateSoundSource(params, fileValid);
    }
    void removeSoundSource(const EntityId& id) { m_auralization.removeSoundSource(id); }
    void removeAllSoundSources() { m_auralization.removeAllSoundSources(); }
    sound::Auralization& getAuralization() noexcept { return m_auralization; }
    const sound::Auralization& getAuralization() const noexcept { return m_auralization; }

    // ---- Queries and the buffer-switch protocol ---------------------------------------------
    bool existsEntityInFutureWorld(const EntityId& id, EntityType kind) const;
    bool existsModelInFutureWorld(const EntityId& id) const { return m_modelDatas.existsInFutureWorld(id.toBaseId()); }
    // Answers whether the flag changed: a second begin, or an end without a begin, is refused.
    bool setIsUpdating(bool value) noexcept { return m_isUpdating.exchange(value) != value; }
    bool isUpdating() const noexcept { return m_isUpdating.load(); }
    bool isBufferSwitchPending() const;
    // The commit: queues the callback, marks a switch pending and commits every collection.
    void switchBufferInNextFrame(const SwitchCallback& callback);
    void switchBufferInNextFrame(void (*callback)(int));
    // Queues a callback for whichever switch comes next, without committing.
    void enqueueSwitchBufferCallback(const SwitchCallback& callback);
    void switchBufferAndStopLoadingScreen();
    // The switch (render thread): applies the committed batches, fires the buffer-switched
    // signal, then runs the taken callbacks with 0.
    void switchBuffer();

    // Clears every collection (reaches the observers with the next commit and switch) and
    // restarts the internal ids.
    void clearWorld();
    // Clears the world and records the container's content, then commits.
    void loadWorld(const WorldDataContainer& container);
    // Clear, commit and switch at once, then unregister every observer.
    void unloadWorldData();

    // ---- Console commands and test content ---------------------------------------------------
    bool addModelFromFile(const std::filesystem::path& path);
    WorldResult addRawModelDataInstance(const ModelDataRaw& raw);
    EntityId createUniqueInternalEntityId() noexcept { return m_entityIdGenerator.createUniqueInternalEntityId(); }

    lsignal::signal<void()>& getOnWorldClearedSignal() noexcept { return m_worldClearedSignal; }
    lsignal::signal<void()>& getBufferSwitchedSignal() noexcept { return m_bufferSwitchedSignal; }
    const ConnectivityInformation& getConnectivity() const noexcept { return m_connectivity; }
    // The index-buffer offsets of the triangles connected to `face` (an index collector of the
    // model) by flood fill over the connectivity.
    std::vector<std::size_t> getConnectedFaces(const std::shared_ptr<ModelData>& model, std::size_t face) const
    {
        return m_connectivity.getFloodFillFaces(model, face);
    }
    CVarRegistry& getCVars() noexcept { return m_cvars; }

private:
    // Removes a model kept with usage counts: INVALID_PARAMETER for an instance id,
    // MODEL_DOES_NOT_EXIST, MODEL_STILL_IN_USE while an instance uses it.
    template <typename T>
    static WorldResult removeUnusedModel(UsageCountCollection<EntityId, T>& models, const EntityId& id);
    // Removes an instance and lowers its model's count (a count already at zero is logged).
    template <typename T, typename M>
    static WorldResult removeCountedInstance(UpdateCollection<EntityId, T>& instances,
                                             UsageCountCollection<EntityId, M>& models, const EntityId& id,
                                             const char* brokenCount);
    void initCVars();
    void commitCollections();
    void applyCollections();
    void recordMaterial(const MaterialPtr& material) { m_materials.addEntity(material->getMaterialId(), material); }
    void recordModelEntity(const std::shared_ptr<ModelEntity>& entity);
    void addTestViews();
    void onShapeCommand(const std::vector<float>& numbers, int kind);

    CVarRegistry& m_cvars;
    FilesystemBase& m_filesystem;
    std::atomic<bool> m_isUpdating{false};
    bool m_switchPending = false;
    mutable std::mutex m_worldLock;
    std::deque<SwitchCallback> m_switchCallbacks;
    UpdateCollection<EntityId, ModelEntity> m_modelEntities{"ModelEntity"};
    UsageCountCollection<EntityId, ModelData> m_modelDatas{"ModelData"};
    UpdateCollection<EntityId, Light> m_lights{"Light"};
    UpdateCollection<EntityId, Material> m_materials{"Material"};
    UpdateCollection<EntityId, ViewEntity> m_favoriteViews{"FavoriteViews"};
    UsageCountCollection<EntityId, PlaceholderGeometry> m_placeholderGeometry{"PlaceholderGeometry"};
    UpdateCollection<EntityId, PlaceholderInstance> m_placeholderInstances{"PlaceholderInstances"};
    sound::Auralization m_auralization;
    EntityIdGenerator m_entityIdGenerator;
    ConnectivityInformation m_connectivity;
    lsignal::signal<void()> m_worldClearedSignal;
    lsignal::signal<void()> m_bufferSwitchedSignal;
};

template <typename T>
WorldResult World::removeUnusedModel(UsageCountCollection<EntityId, T>& models, const EntityId& id)
{
    if (id.toBaseId() != id) {
        return WorldResult::INVALID_PARAMETER;
    }
    if (!models.existsInFutureWorld(id)) {
        return WorldResult::MODEL_DOES_NOT_EXIST;
    }
    {
        std::lock_guard lock(models.usageLock);
        if (models.getUsageCount(id) > 0) {
            return WorldResult::MODEL_STILL_IN_USE;
        }
    }
    models.removeEntity(id);
    return WorldResult::OK;
}

template <typename T, typename M>
WorldResult World::removeCountedInstance(UpdateCollection<EntityId, T>& instances,
                                         UsageCountCollection<EntityId, M>& models, const EntityId& id,
                                         const char* brokenCount)
{
    if (!instances.existsInFutureWorld(id)) {
        return WorldResult::INSTANCE_DOES_NOT_EXIST;
    }
    instances.removeEntity(id);
    std::lock_guard lock(models.usageLock);
    if (models.getUsageCount(id.toBaseId()) <= 0) {
        // The removal is recorded and done: report the broken count without calling the
        // removal itself a failure.
        PLOG_ERROR << brokenCount;
        return WorldResult::OK;
    }
    models.updateUsageCount(id.toBaseId(), -1);
    return WorldResult::OK;
}

} // namespace vistrel::renderer::world
