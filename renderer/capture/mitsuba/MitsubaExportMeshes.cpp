// The models' ranges as blocks of one Mitsuba serialized mesh file, and one shape each.

#include "capture/mitsuba/MitsubaExport.h"

#include "foundation/Log.h"
#include "foundation/math/PackedUnitVec3.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialDataManagerBase.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include "SafeFileWrite.h"

#include <FreeImage.h>
#include <tinyxml.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

namespace vistrel::renderer::capture {

namespace {

// Writes the models' index ranges into one binary mesh file and adds a matching shape element to
// the scene document for each range written. exportModels drives the rest: for a range that
// isModelFiltered lets through it may repair normals, then buildSerializedBlock lays out the raw
// bytes and compressSerializedData packs them. A block's place in the file, its entry in the
// offset table and its shapeIndex must agree, so the three advance together in one loop. The table
// and its count follow the last block, and the file takes its final name after that.
constexpr std::uint32_t REPAIR_MESSAGE_LIMIT = 100;

// Appends the value's bytes as they lie in memory, so T must be trivially copyable, and numbers
// come out in the byte order of the machine that runs the export.
template <typename T>
void put(std::vector<std::uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

} // namespace

// The octahedral packing of the renderer's own meshes.
glm::vec3 MitsubaExport::decodePackedNormal(std::uint32_t packed)
{
    return PackedUnitVec3::Unpack(packed);
}

std::uint32_t MitsubaExport::encodePackedNormal(const glm::vec3& normal)
{
    return PackedUnitVec3::Pack(normal);
}

// True means the range is left out. The front material alone decides, and a range whose material
// cannot be found is kept.
bool MitsubaExport::isModelFiltered(const rl::IndexCollector& range, const ExportConfig& config) const
{
    if (config.includeTransparent) {
        return false;
    }
    const std::shared_ptr<world::Material> material = materialOf(range.front.materialId);
    if (!material) {
        return false;
    }
    const world::MaterialParams& params = material->getParams();
    // The comparison is exact: an opacity of 0.999 already counts as transparent.
    return params.getMaterialType() == world::MaterialType::WATER || params.opacity != 1.0f;
}

// Lays out one uncompressed block: flags, zero-terminated name, vertex count, triangle count,
// positions, normals, texture coordinates, indices. All of the model's vertices go into the block
// of every range, so the indices can be copied as they are, without being renumbered for the
// range.
std::vector<std::uint8_t> MitsubaExport::buildSerializedBlock(const std::string& name,
                                                              const std::vector<glm::vec3>& positions,
                                                              const std::vector<PackedUnitVec3>& normals,
                                                              const std::vector<glm::vec2>& uvs,
                                                              const std::vector<std::uint32_t>& indices,
                                                              std::uint32_t firstIndex, std::uint32_t indexCount)
{
    const std::size_t vertices = positions.size();
    // The copies below read one entry per position from both arrays, so a shorter array would be
    // read past its end. Surplus entries are ignored.
    if (normals.size() < vertices || uvs.size() < vertices) {
        throw std::out_of_range("the model has fewer normals or texture coordinates than vertices");
    }
    // Added in 64 bits: in 32 bits a first index of 4294967295 plus a count of 2 would wrap to 1
    // and pass.
    if (static_cast<std::uint64_t>(firstIndex) + indexCount > indices.size()) {
        throw std::out_of_range("the range reaches past the model's indices");
    }
    std::vector<std::uint8_t> out;
    // 4 bytes for the flags, the name and its zero, 16 for the two counts, 32 per vertex (12
    // position, 12 normal, 8 texture coordinate) and 4 per index. A triangle with 3 vertices and
    // an 8-letter name takes 4 + 8 + 1 + 16 + 96 + 12 = 137 bytes.
    out.reserve(4 + name.size() + 1 + 16 + vertices * 32 + std::size_t(indexCount) * 4);
    put(out, SERIALIZED_FLAGS);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    put(out, static_cast<std::uint64_t>(vertices));
    put(out, static_cast<std::uint64_t>(indexCount / 3));
    const auto raw = [&out](const void* data, std::size_t bytes) {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), begin, begin + bytes);
    };
    raw(positions.data(), vertices * sizeof(glm::vec3));
    for (std::size_t v = 0; v < vertices; ++v) {
        // The model keeps a normal packed in 32 bits while the block holds three floats, so
        // normals cannot be copied in bulk like the other arrays.
        put(out, decodePackedNormal(normals[v].getPacked()));
    }
    raw(uvs.data(), vertices * sizeof(glm::vec2));
    raw(indices.data() + firstIndex, std::size_t(indexCount) * sizeof(std::uint32_t));
    return out;
}

std::vector<std::uint8_t> MitsubaExport::compressSerializedData(const std::vector<std::uint8_t>& bytes)
{
    const double n = static_cast<double>(bytes.size());
    // Room for input that does not shrink, since zlib can make such data slightly larger: 1000
    // bytes get a buffer of 1112. The resize below cuts it to what was written.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::floor(0.1 * n + n + 12.0)));
    const DWORD written = FreeImage_ZLibCompress(out.data(), static_cast<DWORD>(out.size()),
                                                 const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    out.resize(written);
    return out;
}

void MitsubaExport::exportModels(TiXmlDocument& document,
                                 const std::vector<std::shared_ptr<world::ModelEntity>>& models,
                                 const ExportConfig& config)
{
    const std::filesystem::path path = m_exportDirectory / std::filesystem::path(m_fileBaseName + ".serialized");
    // Written beside its name and put in its place only when whole: a failure keeps an earlier
    // export's mesh file. A scene whose shapes name a mesh file that was never written would
    // render nothing: the export stops here, before the scene file is saved.
    filewriting::FileReplacement replacement(path);
    std::ofstream file(replacement.path(), std::ios::binary | std::ios::trunc);
    if (!file) {
        throw std::filesystem::filesystem_error("the Mitsuba mesh file cannot be written", path,
                                                std::make_error_code(std::errc::io_error));
    }
    // Emptied before the first shape is built, so entries left by an earlier call do not carry
    // over into this export.
    for (auto& cache : m_textureFileCache) {
        cache.clear();
    }
    TiXmlElement* scene = sceneOf(document);
    std::uint64_t repairs = 0;
    // Counts written ranges across all models and so equals the range's position in offsets. If
    // the second of three ranges is filtered, the others get shape indices 0 and 1, while their
    // names keep 0 and 2.
    std::int64_t shapeIndex = 0;
    std::vector<std::uint64_t> offsets;

    for (std::size_t i = 0; i < models.size(); ++i) {
        const std::shared_ptr<world::ModelEntity>& entity = models[i];
        const std::shared_ptr<world::ModelData> model = entity ? entity->getModelData() : nullptr;
        if (!model || model->getIndexCollectors().empty()) {
            continue;
        }
        const auto& positions = model->getVertices();
        const auto& indices = model->getIndices();
        const auto& ranges = model->getIndexCollectors();
        for (std::size_t j = 0; j < ranges.size(); ++j) {
            const rl::IndexCollector& range = ranges[j];
            if (isModelFiltered(range, config)) {
                continue;
            }
            // Stays empty until a normal has to be replaced, so an untouched range costs no copy.
            // It belongs to this range: the model itself and its other ranges keep their normals.
            std::vector<PackedUnitVec3> repaired;
            if (config.repairCoplanarNormals) {
                const std::uint32_t triangles = range.indexCount / 3;
                for (std::uint32_t t = 0; t < triangles; ++t) {
                    const std::size_t at = std::size_t(range.firstIndex) + 3 * std::size_t(t);
                    // The checked access throws on an index outside the model, which ends the
                    // export before the file is put in place.
                    const std::uint32_t corner[3] = {indices.at(at), indices.at(at + 1), indices.at(at + 2)};
                    glm::vec3 g = glm::cross(positions.at(corner[1]) - positions.at(corner[0]),
                                             positions.at(corner[2]) - positions.at(corner[0]));
                    // The cross product's length is twice the triangle's area. A triangle this
                    // small has no usable direction, and normalizing a zero vector would give NaN.
                    if (glm::length(g) <= 1e-6f) {
                        continue;
                    }
                    g = glm::normalize(g);
                    for (std::uint32_t vertex : corner) {
                        const glm::vec3 n = decodePackedNormal(model->getNormals().at(vertex).getPacked());
                        // A dot product near zero means the stored normal lies in the triangle's
                        // plane. For a triangle facing (0, 0, 1), a normal of (1, 0, 0) gives 0
                        // and is replaced, while (0, 0, -1) gives 1 after abs and is kept.
                        if (std::abs(glm::dot(g, n)) >= 1e-4f) {
                            continue;
                        }
                        if (repairs < REPAIR_MESSAGE_LIMIT) {
                            PLOG_WARNING << "In model data " << model->getEntityId().getShortId()
                                         << ", index collector " << j << ", vertex " << vertex
                                         << ": Normal seems coplanar to triangle(geometric normal=" << g
                                         << ", explicit normal=" << n << "), setting to geometric normal";
                        }
                        if (repaired.empty()) {
                            // The whole array is copied because the block needs a normal for every
                            // vertex. The test above goes on reading the model's own normals, so
                            // for a vertex shared by several failing triangles the last one
                            // decides, and each is counted.
                            repaired = model->getNormals();
                        }
                        repaired.at(vertex) = PackedUnitVec3::FromPacked(encodePackedNormal(g));
                        ++repairs;
                    }
                }
            }

            const std::string name = m_fileBaseName + "_mesh" + std::to_string(i) + "_" + std::to_string(j);
            const std::vector<std::uint8_t> block =
                buildSerializedBlock(name, positions, repaired.empty() ? model->getNormals() : repaired,
                                     model->getUVs(), indices, range.firstIndex, range.indexCount);
            // Taken before the header is written, so the offset points at the block's format id.
            const auto position = file.tellp();
            // A failed stream reports position -1. The placeholder keeps the table in step, and
            // the check after close() rejects the file anyway.
            offsets.push_back(file && position >= 0 ? static_cast<std::uint64_t>(position)
                                                    : std::numeric_limits<std::uint64_t>::max());
            const std::vector<std::uint8_t> compressed = compressSerializedData(block);
            // Format id and version precede each block and stay uncompressed; the rest of the
            // block is compressed.
            file.write(reinterpret_cast<const char*>(&SERIALIZED_FORMAT_ID), sizeof(SERIALIZED_FORMAT_ID));
            file.write(reinterpret_cast<const char*>(&SERIALIZED_VERSION), sizeof(SERIALIZED_VERSION));
            file.write(reinterpret_cast<const char*>(compressed.data()),
                       static_cast<std::streamsize>(compressed.size()));

            TiXmlElement* shape = append(scene, getMitsubaXMLElementOfTypeWithId("shape", "serialized", name));
            addMitsubaStringXMLElement(shape, "filename", m_fileBaseName + ".serialized");
            addMitsubaIntegerXMLElement(shape, "shapeIndex", shapeIndex);
            // The positions in the block are the model's own, so the entity's placement has to
            // travel with the shape.
            addMitsubaTransformXMLElement(shape, "toWorld", entity->getTransformMatrix());
            // Grey overrides the model's materials altogether. Otherwise an invalid back material
            // means the front one is attached alone, and a valid one makes the shape double sided.
            if (config.useGreyMaterial) {
                addDiffuseGreyBSDF(shape, name, config.greyReflectance);
            } else if (range.back.materialId.isInvalid()) {
                attachMitsubaBSDFFromMaterialID(range.front.materialId, shape, name);
            } else {
                addDoubleSidedBSDF(shape, range.front.materialId, range.back.materialId, name);
            }
            ++shapeIndex;
        }
    }
    // The table stands at the end, since offsets are known only once the blocks are written. With
    // the count last, a reader can start from the final 4 bytes: two shapes end the file with 16
    // bytes of offsets and 4 of count.
    for (std::uint64_t offset : offsets) {
        file.write(reinterpret_cast<const char*>(&offset), sizeof(offset));
    }
    const auto count = static_cast<std::uint32_t>(offsets.size());
    file.write(reinterpret_cast<const char*>(&count), sizeof(count));
    // Closing flushes what is still buffered, so a late failure such as a full disk shows in the
    // stream's state before the commit is tried.
    file.close();
    std::string reason = "a write failed";
    // The commit is not attempted on a failed stream; the preset reason then stands in the
    // message.
    if (!file || !replacement.commit(reason)) {
        throw std::filesystem::filesystem_error("the Mitsuba mesh file could not be written whole (" + reason + ")",
                                                path, std::make_error_code(std::errc::io_error));
    }
    if (repairs > 0) {
        PLOG_WARNING << "Fixed " << repairs << " while exporting geometry.";
    }
}

} // namespace vistrel::renderer::capture
