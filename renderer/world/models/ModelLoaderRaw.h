#pragma once

// Fills model data from a raw model. It lives with the world because both of its types are world
// types (the model loaders below the world cannot name them).

#include "api/public/VistrelModelTypes.h"

#include <cstdint>
#include <memory>

namespace vistrel::renderer::rl::meshes {
class IndexedMesh;
}

namespace vistrel::renderer::world {

class ModelData;
struct ModelDataRaw;

class ModelLoaderRaw {
public:
    // The buffers of the exported interface, one at a time; counts are not checked against each
    // other (the interface checks them). Positions, texture coordinates and indices are replaced
    // (a count of 0 empties them); normals, tangents and vegetation colours (components truncated
    // to 16 bits) are packed and put in front of what the mesh holds (a count of 0 changes
    // nothing); back-side texture coordinates are replaced only when there are some.
    static void LoadVertexBufferToModel(rl::meshes::IndexedMesh& mesh, const VertexBufferApi* positions,
                                        std::uint64_t count);
    static void LoadUvBufferToModel(rl::meshes::IndexedMesh& mesh, const UvBufferApi* front, std::uint64_t frontCount,
                                    const UvBufferApi* back, std::uint64_t backCount);
    static void LoadNormalBufferToModel(rl::meshes::IndexedMesh& mesh, const NormalBufferApi* normals,
                                        std::uint64_t count);
    static void LoadTangentBufferToModel(rl::meshes::IndexedMesh& mesh, const TangentBufferApi* tangents,
                                         std::uint64_t count);
    static void LoadAnimVegetationColorBufferToModel(rl::meshes::IndexedMesh& mesh,
                                                     const AnimVegetationColorBufferApi* colours, std::uint64_t count);
    static void LoadIndexBufferToModel(rl::meshes::IndexedMesh& mesh, const IndexBufferApi* indices,
                                       std::uint64_t count);
    // One index collector per group with indices: its front (and, unless 0xFFFFFFFF, back)
    // material by interface number, levels from the low byte of its low level to its high level
    // (at most 2).
    static void LoadMaterialIndexBufferToModel(ModelData& model, const MaterialIndexGroupApi* groups,
                                               std::uint64_t count);
    // One decal per record: its index run and material, levels 0 to 2, its four corners.
    static void LoadDecalsToModel(ModelData& model, const DecalParamsApi* decals, std::uint64_t count);

    // Positions, normals, texture coordinates, indices and vegetation colours; one index collector
    // per material group (material id from the group's name, its level of detail); usage and
    // proxy type; for proxy type 4 the proxy mesh. A null model does nothing.
    static void LoadModelFromRawData(const std::shared_ptr<ModelData>& model, const ModelDataRaw& raw);
};

} // namespace vistrel::renderer::world
