#pragma once

// The records of static draw batches: one merged run of indices per (face orientation, draw type,
// material), and the staged index lists it is made from.

#include "world/models/Decal.h"
#include "world/models/IndexCollector.h"

#include "rhi/DrawType.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace vistrel::renderer::rl {

struct IndexArrayMaterial {
    MaterialIdIndex material;
    std::vector<uint32_t> indices;
};

struct IndexArrayDecal {
    meshes::Decal decal;
    std::vector<uint32_t> indices;
};

struct DrawBatch {
    // Absolute position in the batch index buffer.
    uint64_t firstIndex = 0;
    uint64_t indexCount = 0;
    MaterialIdIndex material;

    bool operator==(const DrawBatch& other) const noexcept = default;
};

// One map per draw type, from material slot to the staged indices of that material.
using MaterialBatchMaps = std::array<std::map<int32_t, IndexArrayMaterial>, rhi::DrawTypeCount>;

namespace detail {

// Appends indices[first, last) plus `offset` to `out`; with `reverse`, the appended run is
// reversed, which flips the winding of every triangle in it.
void addIndicesWithOffset(uint32_t offset, const uint32_t* first, const uint32_t* last, std::vector<uint32_t>& out,
                          bool reverse);

} // namespace detail

} // namespace vistrel::renderer::rl
