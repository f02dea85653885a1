/*
 * Fills renderer models from a ModelDataRaw or from separate API buffers, and turns model-file
 * materials into Material objects. The buffer loaders differ in what they do with existing
 * content: positions, indices and front UVs are replaced, normals, tangents and vegetation colours
 * go in front of what is there, and collectors and decals are appended. Calling a loader of the
 * latter two kinds twice therefore accumulates data. Material ids are either generated from a name
 * or built from an API number.
 */
#include "world/models/ModelLoaderRaw.h"

#include "api/public/VistrelModelTypes.h"
#include "models/GltfModelData.h"
#include "world/materials/Material.h"
#include "world/models/ModelData.h"
#include "world/models/ModelDataRaw.h"

#include <algorithm>

namespace vistrel::renderer::world {

namespace {

Color colourOf(const glm::vec4& v)
{
    return Color(v.r, v.g, v.b, v.a);
}

EntityId apiMaterial(std::uint32_t number)
{
    return EntityId(EntityIDType::Api, number, 0);
}

// Puts `count` converted elements in front of the stream.
template <typename Target, typename Source, typename Convert>
void insertInFront(std::vector<Target>& stream, const Source* data, std::size_t count, Convert convert)
{
    // Empty or null input leaves the stream as it was, unlike the position and index loaders,
    // which empty theirs on null.
    if (count == 0 || data == nullptr) {
        return;
    }
    std::vector<Target> converted;
    converted.reserve(count + stream.size());
    for (std::size_t i = 0; i < count; ++i) {
        converted.push_back(convert(data[i]));
    }
    // The old elements follow the new ones: a, b put in front of x gives a, b, x, so existing
    // elements move up by `count`.
    converted.insert(converted.end(), stream.begin(), stream.end());
    stream = std::move(converted);
}

// Truncated toward zero; values outside 0 to 65535 (and NaN) are held at the ends.
std::uint16_t truncated16(float value)
{
    // The negated test also catches NaN, for which every ordered comparison is false. So -3 and
    // NaN give 0, 12.9 gives 12 and 70000 gives 65535.
    if (!(value > 0.0f)) {
        return 0;
    }
    // The cap must come before the cast, as converting a float beyond the target's range is
    // undefined behaviour.
    return static_cast<std::uint16_t>(std::min(value, 65535.0f));
}

} // namespace

void ModelLoaderRaw::InitIndexedMesh(rl::meshes::IndexedMesh& mesh, const IndexedMeshDataRaw& raw)
{
    mesh.getVertices() = raw.positions;
    auto& normals = mesh.getNormals();
    normals.clear();
    normals.reserve(raw.normals.size());
    // Normals are converted one by one, since the mesh stores them packed while the raw data holds
    // plain vectors.
    for (const glm::vec3& normal : raw.normals) {
        normals.emplace_back(normal);
    }
    mesh.getUVs() = raw.uvs;
    mesh.getIndices() = raw.indices;
    mesh.getVegetationColors() = raw.vegetationColors;
}

void ModelLoaderRaw::LoadModelFromRawData(const std::shared_ptr<ModelData>& model, const ModelDataRaw& raw)
{
    if (!model) {
        return;
    }
    InitIndexedMesh(*model, raw.mesh);
    auto& collectors = model->getIndexCollectors();
    // Collectors of an earlier load are dropped, because their index ranges refer to the index
    // list just replaced.
    collectors.clear();
    for (const MaterialIndexGroup& group : raw.mesh.materialIndexGroups) {
        // MaterialFromModelFile derives its id with the same function, so a group refers to that
        // material when the group's name equals the material's key. The back side gets an empty
        // id.
        collectors.emplace_back(group.firstIndex, group.indexCount, Material::GenerateMaterialId(group.materialName),
                                EntityId(), group.levelOfDetail);
    }
    model->setModelUsageType(raw.usageType);
    model->setPhysProxyType(static_cast<PhysProxyType>(raw.proxyType));
    // The raw proxy mesh is read only for this proxy type; for others it is ignored.
    if (raw.proxyType == static_cast<std::int32_t>(PhysProxyType::ProxyMesh)) {
        InitIndexedMesh(*model->getPhysProxyMesh(), raw.physProxyMesh);
    }
}

void ModelLoaderRaw::LoadVertexBufferToModel(rl::meshes::IndexedMesh& mesh, const VertexBufferApi* data,
                                             std::size_t count)
{
    auto& positions = mesh.getVertices();
    // Null data empties the positions whatever `count` says, and the loop then has nothing to
    // read.
    positions.resize(data != nullptr ? count : 0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        positions[i] = glm::vec3(data[i].x, data[i].y, data[i].z);
    }
}

void ModelLoaderRaw::LoadIndexBufferToModel(rl::meshes::IndexedMesh& mesh, const std::uint32_t* data, std::size_t count)
{
    auto& indices = mesh.getIndices();
    if (data == nullptr) {
        indices.clear();
        return;
    }
    indices.assign(data, data + count);
}

void ModelLoaderRaw::LoadUvBufferToModel(rl::meshes::IndexedMesh& mesh, const UvBufferApi* front,
                                         std::size_t frontCount, const UvBufferApi* back, std::size_t backCount)
{
    const auto copy = [](std::vector<glm::vec2>& target, const UvBufferApi* source, std::size_t count) {
        target.resize(source != nullptr ? count : 0);
        for (std::size_t i = 0; i < target.size(); ++i) {
            target[i] = glm::vec2(source[i].u, source[i].v);
        }
    };
    copy(mesh.getUVs(), front, frontCount);
    // A zero back count leaves the existing backside UVs alone, while a non-zero count with a null
    // source empties them.
    if (backCount != 0) {
        copy(mesh.getBacksideUVs(), back, backCount);
    }
}

void ModelLoaderRaw::LoadNormalBufferToModel(rl::meshes::IndexedMesh& mesh, const NormalBufferApi* data,
                                             std::size_t count)
{
    insertInFront(mesh.getNormals(), data, count,
                  [](const NormalBufferApi& n) { return PackedUnitVec3(glm::vec3(n.x, n.y, n.z)); });
}

void ModelLoaderRaw::LoadTangentBufferToModel(rl::meshes::IndexedMesh& mesh, const TangentBufferApi* data,
                                              std::size_t count)
{
    insertInFront(mesh.getTangents(), data, count,
                  [](const TangentBufferApi& t) { return PackedUnitVec3(glm::vec3(t.x, t.y, t.z)); });
}

void ModelLoaderRaw::LoadAnimVegetationColorBufferToModel(rl::meshes::IndexedMesh& mesh,
                                                          const AnimVegetationColorBufferApi* data, std::size_t count)
{
    insertInFront(mesh.getVegetationColors(), data, count, [](const AnimVegetationColorBufferApi& c) {
        return glm::u16vec4(truncated16(c.r), truncated16(c.g), truncated16(c.b), truncated16(c.a));
    });
}

void ModelLoaderRaw::LoadMaterialIndexBufferToModel(const std::shared_ptr<ModelData>& model,
                                                    const MaterialIndexGroupApi* groups, std::size_t count)
{
    if (!model || groups == nullptr) {
        return;
    }
    auto& collectors = model->getIndexCollectors();
    for (std::size_t i = 0; i < count; ++i) {
        const MaterialIndexGroupApi& group = groups[i];
        // Groups without indices get no collector, so a collector's position can differ from its
        // group's position in the input.
        if (group.numIndices == 0) {
            continue;
        }
        // Only the low byte of the lower level is used and the upper level is capped at 2: lowLod
        // 0x101 gives 1, and highLod 5 gives 2.
        const LevelOfDetail levels(group.lowLod & 0xFFu, std::min<std::uint32_t>(group.highLod, 2));
        collectors.emplace_back(group.startIndex, group.numIndices, apiMaterial(group.frontFaceMaterialID), EntityId(),
                                levels);
        // The all-ones number means that the group has no back material, and the collector keeps
        // its empty back id.
        if (group.backFaceMaterialID != 0xFFFFFFFFu) {
            collectors.back().back.materialId = apiMaterial(group.backFaceMaterialID);
        }
    }
}

void ModelLoaderRaw::LoadDecalsToModel(const std::shared_ptr<ModelData>& model, const DecalParamsApi* decals,
                                       std::size_t count)
{
    if (!model || decals == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const DecalParamsApi& record = decals[i];
        rl::meshes::Decal decal;
        decal.indexCollector =
            rl::IndexCollector(record.startIndex, record.numIndices, apiMaterial(record.materialID), EntityId());
        // The parameter is a reference to an array of exactly two floats, so a point of another
        // size would not compile.
        const auto point = [](const float(&p)[2]) { return glm::vec2(p[0], p[1]); };
        // The corners are stored in the order 2, 0, 3, 1 of the record's points, so code reading
        // them must not assume the record's numbering.
        decal.corners = {point(record.decalPoint2), point(record.decalPoint0), point(record.decalPoint3),
                         point(record.decalPoint1)};
        model->addDecal(decal);
    }
}

MaterialPtr ModelLoaderRaw::MaterialFromModelFile(const models::GltfMaterial& source)
{
    MaterialParams p;
    p.doubleSided = source.doubleSided;
    p.opacity = source.opacity;
    p.albedoColor = colourOf(source.albedoColor);
    p.imageFade = source.imageFade;
    p.emissiveColor = colourOf(source.emissiveColor);
    p.tintColor = colourOf(source.tintColor);
    p.roughness = source.roughness;
    p.bumpAmount = source.bumpAmount;
    p.metallic = source.metallic;
    p.specular = source.specular;
    p.indexOfRefraction = source.indexOfRefraction;
    p.billboardType = BillboardTypeFlags(static_cast<std::uint32_t>(source.billboardType));
    // The 64-bit source value is split: the low half is the type, the high half is kept in the
    // reserved field. 0x0000000500000002 gives type 2 and reserved 5.
    p.materialType = static_cast<MaterialType>(static_cast<std::uint32_t>(source.materialType));
    p.materialTypeReserved = static_cast<std::uint32_t>(source.materialType >> 32);
    p.bumpMapType = static_cast<BumpMapType>(source.bumpMapType);
    p.isSolidGlass = source.isSolidGlass;
    auto material = std::make_shared<Material>(Material::GenerateMaterialId(source.key));
    material->setParams(p);
    for (std::uint32_t slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) {
        const models::GltfTextureParameter& texture = source.textures[slot];
        // A slot without a path is not set and keeps the material's default. The source array is
        // indexed by slot number, so its order must match TextureSlot.
        if (texture.path.empty()) {
            continue;
        }
        material->setTextureParams(MaterialTextureParameter(static_cast<TextureSlot>(slot), texture.path,
                                                            texture.transformation, texture.isInverted,
                                                            texture.brightness, texture.source));
    }
    return material;
}

} // namespace vistrel::renderer::world
