#pragma once

// The CPU staging area of one culling node of the static-batch path: the vertices of every entity
// of the node copied into one set of streams (with the entity's transform index per vertex) and
// their indices rebased to absolute vertex numbers, grouped per face orientation, draw type and
// material so that each group becomes one merged draw. Reused node after node: the offsets
// advance across flushes, the staged contents are cleared after each. Not thread-safe.

#include "rl/batches/DrawBatch.h"

#include "foundation/math/PackedUnitVec3.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::world {
class ModelData;
}

namespace vistrel::renderer::rl {

class BatchUploadCache {
public:
    // Stages one entity's copy of `model` at `levelOfDetail`; `mirrored` flips its triangles.
    // Collectors or decals whose index range lies outside the model's indices are left out.
    void addModelData(const std::shared_ptr<world::ModelData>& model, uint64_t transformIndex, uint8_t levelOfDetail,
                      bool mirrored);
    // Appends every staged list of the maps to `indices`: draw types in order, materials ascending.
    void combineBatchIndices(const MaterialBatchMaps& maps);
    void combineDecalIndices();
    // Empties the staged streams, decals and maps; the offsets stay.
    void resetGeometryCache();

    uint64_t vertexOffset = 0;
    uint64_t indexOffset = 0;
    std::vector<glm::vec3> positions;
    std::vector<PackedUnitVec3> normals;
    std::vector<PackedUnitVec3> tangents;
    std::vector<glm::vec2> uvs;
    // Per vertex 8 bytes: the model's colours, or its back-side UVs (or front UVs again).
    std::vector<uint64_t> backsideUvs;
    std::vector<uint32_t> transformIndices;
    std::vector<uint32_t> indices;
    // Front, then back.
    std::array<MaterialBatchMaps, 2> materialBatches;
    std::vector<IndexArrayDecal> decals;
};

} // namespace vistrel::renderer::rl
