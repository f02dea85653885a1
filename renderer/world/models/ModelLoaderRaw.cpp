#include "world/models/ModelLoaderRaw.h"

#include "world/materials/Material.h"
#include "world/models/ModelData.h"
#include "world/models/ModelDataRaw.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::world {

namespace {

void loadMesh(rl::meshes::IndexedMesh& mesh, const IndexedMeshDataRaw& raw)
{
    mesh.getVertices() = raw.positions;
    mesh.getUVs() = raw.uvs;
    mesh.getIndices() = raw.indices;
    mesh.getVegetationColors() = raw.vegetationColors;
    auto& normals = mesh.getNormals();
    normals.clear();
    normals.reserve(raw.normals.size());
    for (const glm::vec3& normal : raw.normals) {
        normals.emplace_back(normal);
    }
}

template <typename Record>
void packInFront(std::vector<PackedUnitVec3>& target, const Record* records, std::uint64_t count)
{
    if (records == nullptr || count == 0) {
        return;
    }
    std::vector<PackedUnitVec3> packed;
    packed.reserve(count + target.size());
    for (std::uint64_t i = 0; i < count; ++i) {
        packed.emplace_back(glm::vec3(records[i].x, records[i].y, records[i].z));
    }
    packed.insert(packed.end(), target.begin(), target.end());
    target = std::move(packed);
}

EntityId materialNumber(std::uint32_t number)
{
    return EntityId(EntityIDType::Api, number, 0);
}

} // namespace

void ModelLoaderRaw::LoadVertexBufferToModel(rl::meshes::IndexedMesh& mesh, const VertexBufferApi* positions,
                                             std::uint64_t count)
{
    auto& target = mesh.getVertices();
    target.resize(positions == nullptr ? 0 : count);
    for (std::size_t i = 0; i < target.size(); ++i) {
        target[i] = glm::vec3(positions[i].x, positions[i].y, positions[i].z);
    }
}

void ModelLoaderRaw::LoadUvBufferToModel(rl::meshes::IndexedMesh& mesh, const UvBufferApi* front,
                                         std::uint64_t frontCount, const UvBufferApi* back, std::uint64_t backCount)
{
    auto copy = [](std::vector<glm::vec2>& target, const UvBufferApi* uvs, std::uint64_t count) {
        target.resize(uvs == nullptr ? 0 : count);
        for (std::size_t i = 0; i < target.size(); ++i) {
            target[i] = glm::vec2(uvs[i].u, uvs[i].v);
        }
    };
    copy(mesh.getUVs(), front, frontCount);
    if (back != nullptr && backCount != 0) {
        copy(mesh.getBacksideUVs(), back, backCount);
    }
}

void ModelLoaderRaw::LoadNormalBufferToModel(rl::meshes::IndexedMesh& mesh, const NormalBufferApi* normals,
                                             std::uint64_t count)
{
    packInFront(mesh.getNormals(), normals, count);
}

void ModelLoaderRaw::LoadTangentBufferToModel(rl::meshes::IndexedMesh& mesh, const TangentBufferApi* tangents,
                                              std::uint64_t count)
{
    packInFront(mesh.getTangents(), tangents, count);
}

void ModelLoaderRaw::LoadAnimVegetationColorBufferToModel(rl::meshes::IndexedMesh& mesh,
                                                          const AnimVegetationColorBufferApi* colours,
                                                          std::uint64_t count)
{
    if (colours == nullptr || count == 0) {
        return;
    }
    auto& target = mesh.getVegetationColors();
    std::vector<glm::u16vec4> converted;
    converted.reserve(count + target.size());
    auto component = [](float value) {
        // Truncated toward zero; values outside the 16-bit range are held at its ends.
        return static_cast<std::uint16_t>(std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 65535.0f));
    };
    for (std::uint64_t i = 0; i < count; ++i) {
        converted.emplace_back(component(colours[i].r), component(colours[i].g), component(colours[i].b),
                               component(colours[i].a));
    }
    converted.insert(converted.end(), target.begin(), target.end());
    target = std::move(converted);
}

void ModelLoaderRaw::LoadIndexBufferToModel(rl::meshes::IndexedMesh& mesh, const IndexBufferApi* indices,
                                            std::uint64_t count)
{
    auto& target = mesh.getIndices();
    target.assign(indices, indices == nullptr ? indices : indices + count);
}

void ModelLoaderRaw::LoadMaterialIndexBufferToModel(ModelData& model, const MaterialIndexGroupApi* groups,
                                                    std::uint64_t count)
{
    auto& collectors = model.getIndexCollectors();
    for (std::uint64_t i = 0; groups != nullptr && i < count; ++i) {
        const MaterialIndexGroupApi& group = groups[i];
        if (group.numIndices == 0) {
            continue;
        }
        const EntityId back =
            group.backFaceMaterialID == 0xFFFFFFFFu ? EntityId() : materialNumber(group.backFaceMaterialID);
        const auto high = static_cast<std::uint8_t>(std::min<std::uint32_t>(group.highLod, 2));
        collectors.emplace_back(group.startIndex, group.numIndices, materialNumber(group.frontFaceMaterialID), back,
                                LevelOfDetail(static_cast<std::uint8_t>(group.lowLod & 0xFFu), high));
    }
}

void ModelLoaderRaw::LoadDecalsToModel(ModelData& model, const DecalParamsApi* decals, std::uint64_t count)
{
    for (std::uint64_t i = 0; decals != nullptr && i < count; ++i) {
        const DecalParamsApi& record = decals[i];
        rl::meshes::Decal decal;
        decal.indexCollector = rl::IndexCollector(record.startIndex, record.numIndices,
                                                  materialNumber(record.materialID), EntityId(), LevelOfDetail(0, 2));
        // The decal keeps its corners in the order third, first, fourth, second.
        decal.corners = {
            glm::vec2(record.corner2[0], record.corner2[1]), glm::vec2(record.corner0[0], record.corner0[1]),
            glm::vec2(record.corner3[0], record.corner3[1]), glm::vec2(record.corner1[0], record.corner1[1])};
        model.addDecal(decal);
    }
}

void ModelLoaderRaw::LoadModelFromRawData(const std::shared_ptr<ModelData>& model, const ModelDataRaw& raw)
{
    if (!model) {
        return;
    }
    loadMesh(*model, raw.mesh);
    auto& collectors = model->getIndexCollectors();
    collectors.clear();
    for (const MaterialIndexGroup& group : raw.mesh.materialIndexGroups) {
        collectors.emplace_back(group.firstIndex, group.indexCount, Material::GenerateMaterialId(group.materialName),
                                EntityId(), group.levelOfDetail);
    }
    model->setModelUsageType(raw.usageType);
    model->setPhysProxyType(static_cast<PhysProxyType>(raw.proxyType));
    if (raw.proxyType == static_cast<std::int32_t>(PhysProxyType::ProxyMesh)) {
        loadMesh(*model->getPhysProxyMesh(), raw.physProxyMesh);
    }
}

} // namespace vistrel::renderer::world
