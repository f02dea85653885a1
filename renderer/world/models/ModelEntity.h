#pragma once

// One placed instance of a model: an entity whose key's base id names the model it shows, with
// its slot in the model entity table, its GPU upload state, an occlusion sample point and its
// meshlet hit counts. Owned by shared pointers (world collection, entity table, its model's
// linked entities); render thread only.

#include "foundation/math/BoundingBox.h"
#include "world/entities/Entity.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace vistrel::renderer::world {

class ModelData;
class ModelEntitySubPhysicsObject;

class ModelEntity : public Entity {
public:
    explicit ModelEntity(EntityId id);
    ~ModelEntity() override;

    EntityType getType() const override { return EntityType::ModelEntity; }

    void setUploadedToGpu(bool value) noexcept { m_uploadedToGpu = value; }
    bool getIsUploadedToGpu() const noexcept { return m_uploadedToGpu; }
    void setModelEntityIndex(std::size_t index) noexcept { m_modelEntityIndex = index; }
    std::size_t getModelEntityIndex() const noexcept { return m_modelEntityIndex; }
    void setModelData(const std::shared_ptr<ModelData>& model) { m_modelData = model; }
    std::shared_ptr<ModelData> getModelData() const { return m_modelData; }
    const glm::vec3& getOcclusionSamplePoint() const noexcept { return m_occlusionSamplePoint; }
    void setOcclusionSamplePoint(const glm::vec3& point) noexcept { m_occlusionSamplePoint = point; }

    // The model's physics type, 0 without model data.
    std::int32_t getPhysicsType() const;
    // The model box (or its billboard cube) with the entity transform; default without a model.
    BoundingBox getBoundingBox() const;

    using PhysicsObjects = std::vector<std::shared_ptr<ModelEntitySubPhysicsObject>>;
    const PhysicsObjects& getEntityPhysicsObjects() const noexcept { return m_physicsObjects; }
    void clearEntityPhysicsObjects() noexcept { m_physicsObjects.clear(); }
    // Builds the objects once (one per non-empty index collector when the model's physics is
    // split, else one for the whole model; an object may have no shape) and answers them; an
    // entity without model data has none. May throw what the model's shape building throws.
    const PhysicsObjects& generateEntityPhysicsObjects();

    // A text about the entity, its model and the selected index collector (-1 for none).
    std::string getDebugInformation(int selectedIndexCollector) const;

    void setMeshletCount(std::size_t count) { m_meshletHitCounts.resize(count, 0); }
    void setMeshletHitCount(std::size_t index, std::uint32_t count) noexcept;
    std::uint32_t getMeshletHitCount(std::size_t index) const noexcept;

private:
    bool m_uploadedToGpu = false;
    std::size_t m_modelEntityIndex = 0;
    std::shared_ptr<ModelData> m_modelData;
    glm::vec3 m_occlusionSamplePoint{FLT_MAX};
    PhysicsObjects m_physicsObjects;
    std::vector<std::uint32_t> m_meshletHitCounts;
};

} // namespace vistrel::renderer::world
