#pragma once

// Fills model data from a raw model, and from the streams of the interface's model records. It
// lives with the world because its types are world types (the model loaders below the world
// cannot name them).
//
// The stream loaders check no counts: the caller passes consistent buffers (the interface checks
// them before the world sees them).

#include <cstddef>
#include <cstdint>
#include <memory>

struct VertexBufferApi;
struct NormalBufferApi;
struct UvBufferApi;
struct TangentBufferApi;
struct AnimVegetationColorBufferApi;
struct MaterialIndexGroupApi;
struct DecalParamsApi;

namespace vistrel::renderer::rl::meshes {
class IndexedMesh;
}
namespace vistrel::renderer::models {
struct GltfMaterial;
}

namespace vistrel::renderer::world {

class Material;
class ModelData;
struct ModelDataRaw;
struct IndexedMeshDataRaw;

class ModelLoaderRaw {
public:
    // Positions, normals, texture coordinates, indices and vegetation colours; one index collector
    // per material group (material id from the group's name, its level of detail); usage and
    // proxy type; for proxy type 4 the proxy mesh. A null model does nothing.
    static void LoadModelFromRawData(const std::shared_ptr<ModelData>& model, const ModelDataRaw& raw);
    // A material a model file defines, under the id its key gives (the id the model's groups
    // name), with its parameters as given and its textures' slots.
    static std::shared_ptr<Material> MaterialFromModelFile(const models::GltfMaterial& source);
    // The raw mesh into the mesh (tangents are not copied: the mesh builds its own).
    static void InitIndexedMesh(rl::meshes::IndexedMesh& mesh, const IndexedMeshDataRaw& raw);

    // Positions, texture coordinates and indices replace the mesh's (a count of 0 empties them).
    static void LoadVertexBufferToModel(rl::meshes::IndexedMesh& mesh, const VertexBufferApi* data, std::size_t count);
    static void LoadIndexBufferToModel(rl::meshes::IndexedMesh& mesh, const std::uint32_t* data, std::size_t count);
    // The back-side coordinates are replaced only when `backCount` is not 0.
    static void LoadUvBufferToModel(rl::meshes::IndexedMesh& mesh, const UvBufferApi* front, std::size_t frontCount,
                                    const UvBufferApi* back, std::size_t backCount);
    // Normals, tangents and vegetation colours are packed and put in front of the mesh's own (on a
    // fresh mesh they become its stream; a count of 0 leaves the stream as it is). Colour
    // components are truncated to 16-bit integers.
    static void LoadNormalBufferToModel(rl::meshes::IndexedMesh& mesh, const NormalBufferApi* data, std::size_t count);
    static void LoadTangentBufferToModel(rl::meshes::IndexedMesh& mesh, const TangentBufferApi* data,
                                         std::size_t count);
    static void LoadAnimVegetationColorBufferToModel(rl::meshes::IndexedMesh& mesh,
                                                     const AnimVegetationColorBufferApi* data, std::size_t count);
    // One index collector per group with indices (material ids of the interface's kind, level of
    // detail from the low byte of the low level and the high level capped at 2). A low level above
    // the high one throws std::invalid_argument; the collectors appended before it stay.
    static void LoadMaterialIndexBufferToModel(const std::shared_ptr<ModelData>& model,
                                               const MaterialIndexGroupApi* groups, std::size_t count);
    // One decal per record: its index run, its material and the four corner points in the order
    // third, first, fourth, second.
    static void LoadDecalsToModel(const std::shared_ptr<ModelData>& model, const DecalParamsApi* decals,
                                  std::size_t count);
};

} // namespace vistrel::renderer::world
