#pragma once

// Writes a world container in the world file's byte layout into memory: little-endian values,
// lists with 64-bit counts, a class version tag before the first record of each type, shared
// objects written once and referred to by number afterwards.

#include "world/file/WorldDataContainer.h"
#include "world/file/WorldFileVersions.h"
#include "world/models/ModelDataRaw.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::world::file {

class WorldFileWriter {
public:
    // The whole file for the container.
    std::vector<std::uint8_t> write(const WorldDataContainer& container);
    // A raw model in the same encoding, as an archive of its own (valid flag and third stream
    // are not written).
    std::vector<std::uint8_t> write(const ModelDataRaw& model);

private:
    template <typename T>
    void raw(const T& value);
    void text(const std::string& value);
    void wideText(const std::wstring& value);
    void path(const std::filesystem::path& value);
    void tag(RecordType type);
    void count(std::size_t n) { raw(static_cast<std::uint64_t>(n)); }
    // True when the object is new (its record must follow).
    bool sharedReference(const void* object);

    void entityId(const EntityId& id);
    void entity(const Entity& entity);
    void material(const Material& material);
    void materialParams(const MaterialParams& params);
    void textureParameter(const MaterialTextureParameter& parameter);
    void modelData(const ModelData& model);
    void mesh(const rl::meshes::IndexedMesh& mesh, const std::vector<rl::IndexCollector>& collectors);
    void rawMesh(const IndexedMeshDataRaw& mesh);
    void aabb(const Aabb& box);
    void indexCollector(const rl::IndexCollector& collector);
    void light(const Light& light);
    void lightPart(const Light& light);
    void timeOfDay(const TimeOfDayValues& values);
    void sound(const sound::SoundSourceParams& sound);
    void view(const ViewEntity& view);

    std::vector<std::uint8_t> m_bytes;
    std::array<bool, static_cast<std::size_t>(RecordType::Count)> m_tagged{};
    std::unordered_map<const void*, std::uint32_t> m_objectIds;
    std::unordered_map<std::string, std::uint32_t> m_typeNameIds;
};

} // namespace vistrel::renderer::world::file
