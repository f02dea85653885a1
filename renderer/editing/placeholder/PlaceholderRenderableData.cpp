/*
 * Builds new renderable data on each call, filling in positions first because the computed normals
 * and the bounds depend on them.
 */
#include "editing/placeholder/PlaceholderRenderableData.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "foundation/math/PackedUnitVec3.h"
#include "world/placeholders/PlaceholderGeometry.h"

#include <glm/vec2.hpp>

namespace vistrel::renderer::editing::placeholder {

std::shared_ptr<rl::auxrenderables::AuxRenderableData> makePlaceholderData(const world::PlaceholderGeometry& geometry)
{
    // Fewer than three indices cannot form one triangle, so callers must handle a null result.
    if (geometry.indices.size() < 3 || geometry.positions.empty()) {
        return nullptr;
    }
    auto data = std::make_shared<rl::auxrenderables::AuxRenderableData>();
    data->getVertices() = geometry.positions;
    data->getUVs().assign(geometry.positions.size(), glm::vec2(0.0f));
    data->addIndexGroup(geometry.indices);
    // Normals are taken over only when there is one per position; with 4 positions and 3 normals,
    // all are recomputed.
    if (geometry.normals.size() == geometry.positions.size()) {
        data->getNormals().reserve(geometry.normals.size());
        for (const glm::vec3& normal : geometry.normals) {
            data->getNormals().emplace_back(normal);
        }
    } else {
        data->calculateNormals();
    }
    data->updateBounds();
    return data;
}

} // namespace vistrel::renderer::editing::placeholder
