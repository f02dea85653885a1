/*
 * Applies batches of instance changes to the slot table, the physics world and the GPU instance
 * records. A batch runs onStart, then the add, modify and remove events, then onFinished, which
 * prepares the storage and uploads records; postUpdate follows and refreshes draw calls, rigid
 * bodies and the global box when m_changed is set. An entity's uploaded flag decides what is sent:
 * clearing it queues the entity for the next onFinished. turnBillboards then overwrites the
 * records of dynamic models with camera-facing transforms and remembers them per slot, until
 * uploadNewModelEntitysData writes the plain placement again.
 */
#include "world/models/ModelEntityManager.h"

#include "foundation/Log.h"
#include "physics/IPhysics.h"
#include "world/materials/MaterialDataManager.h"
#include "world/models/BillboardTurning.h"
#include "world/models/IModelGpuStorage.h"
#include "world/models/ModelData.h"
#include "world/models/ModelDataManager.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntitySubPhysicsObject.h"

#include <bit>
#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace vistrel::renderer::world {

namespace {

// Infinities pass this test; updateGlobalBoundingBox checks for them separately through hasInf.
bool hasNaN(const glm::mat4& matrix) noexcept
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (std::isnan(matrix[column][row])) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Only references are kept, so all six collaborators must outlive the manager.
ModelEntityManager::ModelEntityManager(CVarRegistry& registry, rhi::RenderExecutor& executor, ModelDataManager& models,
                                       IModelGpuStorage& gpuStorage, MaterialDataManager& materials,
                                       physics::IPhysics& physics)
    : ModificationInfo(ModificationInfo::ModelInstances)
    , m_registry(registry)
    , m_executor(executor)
    , m_models(models)
    , m_gpuStorage(gpuStorage)
    , m_materials(materials)
    , m_physics(physics)
{
}

ModelEntityManager::~ModelEntityManager() = default;

// ---- Collection observer --------------------------------------------------------------------

void ModelEntityManager::onStart()
{
    m_added = 0;
    m_removed = 0;
}

void ModelEntityManager::onEntityAdded(EntityId id, const std::shared_ptr<ModelEntity>& entity)
{
    if (!entity) {
        return;
    }
    const auto& models = m_models.getEntities();
    const auto model = models.find(id.toBaseId());
    // Instances share a model through the base id. Without that model the instance gets no slot,
    // no map entry and no registered change, so later events for its id find nothing.
    if (model == models.end() || !model->second) {
        PLOG_WARNING << "Failed to retrieve ModelData of Entity:" << id.toString();
        return;
    }
    if (!entity->getModelData()) {
        entity->setModelData(model->second);
    }
    const auto existing = m_entities.find(id);
    if (existing != m_entities.end() && existing->second) {
        // A newer version of the same instance takes the old one's slot. The old version's
        // rigid bodies leave the physics world with it, so that no body stays without instance.
        const std::shared_ptr<ModelEntity> old = existing->second;
        removeFromPhysics(*old);
        // Keeping the slot number means that the instance's GPU record stays at the same index;
        // the new entity is written there by the next upload while its uploaded flag is unset.
        entity->setModelEntityIndex(old->getModelEntityIndex());
        m_table.items[old->getModelEntityIndex()] = entity;
    } else {
        entity->setModelEntityIndex(m_table.addToNextAvailableIndex(entity));
    }
    model->second->addModelEntityUsage(entity);
    addEntity(id, entity);
    registerChange(Operation::Added, id);
}

void ModelEntityManager::onEntityModified(EntityId id, const std::shared_ptr<ModelEntity>&)
{
    registerChange(Operation::Modified, id);
}

void ModelEntityManager::onEntityRemoved(EntityId id)
{
    const auto it = m_entities.find(id);
    if (it == m_entities.end() || !it->second) {
        return;
    }
    // This copy keeps the entity alive while the slot and the map entry, which both hold it, are
    // cleared below.
    const std::shared_ptr<ModelEntity> entity = it->second;
    const auto& models = m_models.getEntities();
    const auto model = models.find(id.toBaseId());
    // The model may already be gone from the model manager; the slot, the bodies and the map entry
    // are released all the same.
    if (model != models.end() && model->second) {
        model->second->removeModelEntityUsage(entity);
    }
    m_table.removeObjectFromIndex(entity->getModelEntityIndex());
    removeFromPhysics(*entity);
    m_entities.erase(it);
    ++m_removed;
    registerChange(Operation::Removed, id);
}

void ModelEntityManager::onFinished()
{
    if (m_gpuStorage.reallocateModelEntityResources(static_cast<std::uint32_t>(m_table.items.size()), m_reallocate)) {
        // After a reallocation no earlier upload counts, so every entity is marked for writing
        // again. Without a reallocation the flags stay and only entities not yet uploaded are sent
        // below.
        for (const auto& entity : m_table.items) {
            if (entity) {
                entity->setUploadedToGpu(false);
                entity->setOcclusionSamplePoint(glm::vec3(FLT_MAX));
            }
        }
        m_changed = true;
    }
    uploadNewModelEntitysData();
}

void ModelEntityManager::onClearAll()
{
    // The request has to last until onFinished passes it to the storage, so it is dropped only at
    // the end of postUpdate.
    m_reallocate = true;
    for (std::size_t slot = 0; slot < m_table.items.size(); ++slot) {
        // The loop goes by index and copies the pointer because onEntityRemoved changes the table
        // while it is being walked.
        if (const std::shared_ptr<ModelEntity> entity = m_table.items[slot]) {
            onEntityRemoved(entity->getEntityId());
        }
    }
    m_globalBoundingBox = Aabb();
    registerChange(Operation::ClearedAll);
}

void ModelEntityManager::uploadNewModelEntitysData()
{
    for (std::size_t slot = 0; slot < m_table.items.size(); ++slot) {
        const std::shared_ptr<ModelEntity>& entity = m_table.items[slot];
        if (!entity || entity->getIsUploadedToGpu()) {
            continue;
        }
        const std::shared_ptr<ModelData> model = entity->getModelData();
        if (!model) {
            continue;
        }
        // The flag bits travel unchanged in a float lane. A value of 1 keeps the bit pattern
        // 0x00000001, whereas a numeric conversion to 1.0f would give 0x3F800000.
        const glm::vec4 billboard(std::bit_cast<float>(model->getBillboardType().getValue()), 0.0f, 0.0f, 0.0f);
        const auto& vegetation = model->getVegetationParameters();
        m_gpuStorage.uploadInstanceData(m_executor, static_cast<std::uint32_t>(slot), entity->getTransformMatrix(),
                                        entity->getNormalMatrix(), billboard,
                                        glm::vec4(vegetation[0], vegetation[1], vegetation[2], vegetation[3]));
        entity->setUploadedToGpu(true);
        // The record now holds the unturned placement. If the remembered rows stayed,
        // turnBillboards could find them equal for an unmoved camera, skip the write and leave the
        // billboard unturned.
        m_turnedBillboards.erase(slot);
    }
}

void ModelEntityManager::turnBillboards(const Frustum& camera)
{
    for (std::size_t slot = 0; slot < m_table.items.size(); ++slot) {
        const std::shared_ptr<ModelEntity>& entity = m_table.items[slot];
        const std::shared_ptr<ModelData> model = entity ? entity->getModelData() : nullptr;
        // Entities still waiting for their first upload are passed over, since that upload would
        // overwrite the turned record.
        if (!model || !model->isDynamicModel() || !entity->getIsUploadedToGpu()) {
            continue;
        }
        const glm::mat4 placement = entity->getTransformMatrix();
        const glm::mat4 turned =
            TurnBillboard(placement, model->getBillboardType(), BillboardTowardsCamera(camera, entity->getPosition()))
                .transform;
        // The matrix is indexed column first and stored here row by row: row 1, column 3 lands at
        // index 7 and is the y translation. The fourth row is left out, as it is constant for an
        // affine transform.
        std::array<float, 12> rows{};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                rows[std::size_t(row * 4 + column)] = turned[column][row];
            }
        }
        const auto written = m_turnedBillboards.find(slot);
        // The comparison is exact, so a standing camera and instance cause no upload, while the
        // smallest change in any of the twelve values does.
        if (written != m_turnedBillboards.end() && written->second == rows) {
            continue;
        }
        const glm::vec4 billboard(std::bit_cast<float>(model->getBillboardType().getValue()), 0.0f, 0.0f, 0.0f);
        const auto& vegetation = model->getVegetationParameters();
        // The normal matrix is derived from the turned transform, because the entity's own one
        // still belongs to the unturned placement.
        m_gpuStorage.uploadInstanceData(m_executor, static_cast<std::uint32_t>(slot), turned,
                                        glm::transpose(glm::inverse(turned)), billboard,
                                        glm::vec4(vegetation[0], vegetation[1], vegetation[2], vegetation[3]));
        m_turnedBillboards[slot] = rows;
    }
}

// ---- Per-frame update -----------------------------------------------------------------------

void ModelEntityManager::postUpdate(IProgressReport*)
{
    if (m_changed) {
        m_models.generateDrawCalls(nullptr);
        m_models.updateMaxWorldSpaceAreaPerUv(m_changes);
        physicalizeEntities();
        updateGlobalBoundingBox();
        logUpdateStats("ModelEntityManager");
    } else if (m_materials.didExistingMaterialIndexOrDrawTypeChange()) {
        std::vector<std::shared_ptr<ModelData>> updated;
        m_models.generateDrawCalls(&updated);
        resetEntityPhysicalizationForUpdatedModels(updated);
    }
    m_reallocate = false;
}

void ModelEntityManager::prepareReupload()
{
    // Nothing is uploaded here: the cleared flags take effect in the next onFinished, and
    // m_changed makes the next postUpdate do its full work.
    for (const auto& entity : m_table.items) {
        if (entity) {
            entity->setUploadedToGpu(false);
        }
    }
    m_changed = true;
}

std::string ModelEntityManager::getDebugInformation(EntityId id, int selectedIndexCollector) const
{
    const auto it = m_entities.find(id);
    if (it == m_entities.end() || !it->second) {
        return {};
    }
    return it->second->getDebugInformation(selectedIndexCollector);
}

// ---- Physics --------------------------------------------------------------------------------

void ModelEntityManager::physicalizeEntities()
{
    for (const auto& entity : m_table.items) {
        if (!entity || !entity->getModelData()) {
            continue;
        }
        for (const auto& object : entity->generateEntityPhysicsObjects()) {
            m_physics.addRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(object));
        }
    }
}

void ModelEntityManager::resetEntityPhysicalizationForUpdatedModels(
    const std::vector<std::shared_ptr<ModelData>>& models)
{
    for (const auto& model : models) {
        if (!model || !model->shouldPhysicsBeSplitBasedOnIndexCollectors() || model->getPhysicsType() == 2) {
            continue;
        }
        // Cached shapes go first, so that the objects generated below are not built on shapes made
        // for the earlier index collectors.
        model->clearCollisionShapes();
        for (const auto& [index, entity] : model->getLinkedEntites()) {
            if (!entity) {
                continue;
            }
            // Bodies must leave the physics world before the object list is cleared, because
            // removeFromPhysics walks that very list to find them.
            removeFromPhysics(*entity);
            entity->clearEntityPhysicsObjects();
            for (const auto& object : entity->generateEntityPhysicsObjects()) {
                m_physics.addRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(object));
            }
        }
    }
}

void ModelEntityManager::removeFromPhysics(ModelEntity& entity)
{
    for (const auto& object : entity.getEntityPhysicsObjects()) {
        m_physics.removeRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(object));
    }
}

// ---- Global bounding box --------------------------------------------------------------------

void ModelEntityManager::updateGlobalBoundingBox()
{
    // The union is built from nothing each time, so the box also shrinks when instances leave.
    Aabb box;
    for (const auto& entity : m_table.items) {
        if (!entity) {
            continue;
        }
        const BoundingBox bounds = entity->getBoundingBox();
        // One unusable box would spoil the union for all instances, so it is logged and left out
        // while the others still count.
        if (!bounds.isValid() || hasNaN(bounds.getTransform()) || bounds.hasInf()) {
            PLOG_WARNING << "Skipping incorrect bounding box of ModelEntityID: " << entity->getEntityId().getShortId()
                         << " instance id: " << entity->getEntityId().getInstanceId() << " in global BB calculation.";
            continue;
        }
        Aabb world = bounds.getTransformedAabb();
        const std::shared_ptr<ModelData> model = entity->getModelData();
        if (model && model->containsFacesOfDrawType(rhi::DrawType::GRASS_DRAW)) {
            // Only the top moves: a maximum y of 1.5 becomes about 1.7, and the minimum stays.
            world.setMax(world.getMax() + glm::vec3(0.0f, GRASS_HEIGHT, 0.0f));
        }
        box.addBox(world);
    }
    // With no usable instance the box stays invalid and gets no margin. A flat world with minimum
    // and maximum y both 0 ends up 0.0002 thick.
    if (box.isValid()) {
        box.setMin(box.getMin() - glm::vec3(GLOBAL_BOX_MARGIN));
        box.setMax(box.getMax() + glm::vec3(GLOBAL_BOX_MARGIN));
    }
    // Restrictions are checked only when the box changes, which keeps the warning from repeating
    // on every update.
    if (box != m_globalBoundingBox) {
        m_globalBoundingBox = box;
        checkGlobalBoundingBoxRestrictions();
    }
}

void ModelEntityManager::checkGlobalBoundingBoxRestrictions() const
{
    const glm::vec3 center = m_globalBoundingBox.getCenter();
    // Either limit is enough for the warning: x from -1100 to 1100 is centred at 0 but 2200 wide.
    // The box is kept in both cases.
    if (glm::length(center) > 1000.0f || m_globalBoundingBox.getLargestDimension() > 2000.0f) {
        PLOG_WARNING << "New Bounding Box exceeds dimension constraints: Size=" << m_globalBoundingBox.getDimensions()
                     << ", Center=" << center;
    }
}

} // namespace vistrel::renderer::world
