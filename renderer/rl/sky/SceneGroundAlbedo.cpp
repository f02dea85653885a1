#include "rl/sky/SceneGroundAlbedo.h"

#include "foundation/math/Aabb.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace vistrel::renderer::rl::sky {

namespace {

struct LevelFace {
    float height;
    float area;
    world::EntityId material;
};

void collectLevelFaces(const world::ModelEntity& entity, std::vector<LevelFace>& faces)
{
    const std::shared_ptr<world::ModelData> model = entity.getModelData();
    if (!model) {
        return;
    }
    const glm::mat4 transform = entity.getTransformMatrix();
    const std::vector<glm::vec3>& positions = model->getVertices();
    const std::vector<std::uint32_t>& indices = model->getIndices();
    for (const rl::IndexCollector& collector : model->getIndexCollectors()) {
        // A run whose box covers less than LeastFootprint of level ground is a detail (furniture,
        // trim, an asset's parts, where the triangles are many): its faces are not read.
        if (collector.bounds.isValid()) {
            const Aabb box = transform * collector.bounds;
            const glm::vec3 extent = box.getMax() - box.getMin();
            if (extent.x * extent.z < LeastFootprint) {
                continue;
            }
        }
        const std::size_t end =
            std::min<std::size_t>(indices.size(), std::size_t(collector.firstIndex) + collector.indexCount);
        for (std::size_t i = collector.firstIndex; i + 2 < end; i += 3) {
            const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
                continue;
            }
            const glm::vec3 p0(transform * glm::vec4(positions[a], 1.0f));
            const glm::vec3 p1(transform * glm::vec4(positions[b], 1.0f));
            const glm::vec3 p2(transform * glm::vec4(positions[c], 1.0f));
            const glm::vec3 doubled = glm::cross(p1 - p0, p2 - p0);
            const float length = glm::length(doubled);
            // Turned up on its front, or on its back where the back shows a material of its own.
            const bool up = doubled.y > LevelFaceCosine * length;
            const bool down = -doubled.y > LevelFaceCosine * length;
            const world::EntityId& material = up ? collector.front.materialId : collector.back.materialId;
            if (!(length > 0.0f) || !(up || (down && material.getShortId() != 0))) {
                continue;
            }
            faces.push_back({(p0.y + p1.y + p2.y) / 3.0f, 0.5f * length, material});
        }
    }
}

} // namespace

std::optional<world::EntityId> sceneGroundMaterial(const std::vector<std::shared_ptr<world::ModelEntity>>& entities,
                                                   const gi::HitAlbedoTable::Surfaces& surfaces)
{
    std::vector<LevelFace> faces;
    for (const std::shared_ptr<world::ModelEntity>& entity : entities) {
        if (entity) {
            collectLevelFaces(*entity, faces);
        }
    }
    float lowest = std::numeric_limits<float>::infinity();
    for (const LevelFace& face : faces) {
        if (std::isfinite(face.height) && surfaces.count(face.material) != 0) {
            lowest = std::min(lowest, face.height);
        }
    }
    std::unordered_map<world::EntityId, float> areas;
    for (const LevelFace& face : faces) {
        if (face.height <= lowest + GroundBand && std::isfinite(face.area) && surfaces.count(face.material) != 0) {
            areas[face.material] += face.area;
        }
    }
    const auto largest =
        std::max_element(areas.begin(), areas.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    if (largest == areas.end() || largest->second < LeastGroundArea) {
        return std::nullopt;
    }
    return largest->first;
}

std::optional<glm::vec3> groundMaterialAlbedo(const world::EntityId& material,
                                              const gi::HitAlbedoTable::Surfaces& surfaces)
{
    const auto surface = surfaces.find(material);
    if (surface == surfaces.end() || (surface->second.albedo & gi::KnownHitAlbedo) != gi::KnownHitAlbedo) {
        return std::nullopt;
    }
    return gi::HitAlbedoColour(surface->second.albedo);
}

std::optional<glm::vec3> sceneGroundAlbedo(const std::vector<std::shared_ptr<world::ModelEntity>>& entities,
                                           const gi::HitAlbedoTable::Surfaces& surfaces)
{
    const std::optional<world::EntityId> material = sceneGroundMaterial(entities, surfaces);
    return material ? groundMaterialAlbedo(*material, surfaces) : std::nullopt;
}

} // namespace vistrel::renderer::rl::sky
