#pragma once

// Reads a world file image (the whole file in memory) into a container. The file is outside
// input: every count is checked against the bytes left before anything is allocated, every
// reference against the objects read, every version against the ones this program writes, and
// every index against the geometry it points into. Any fault ends the read with a
// WorldFileError naming the field; nothing read so far leaves the reader.

#include "world/file/WorldDataContainer.h"
#include "world/file/WorldFileVersions.h"
#include "world/models/ModelDataRaw.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::world::file {

class WorldFileReader {
public:
    explicit WorldFileReader(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }

    // Fills the container's lists; the read time of day is answered, not applied, so a file
    // that fails later leaves the live one untouched.
    TimeOfDayValues read(WorldDataContainer& container);
    // A raw model archive into `model` (its valid flag is left as it is).
    void read(ModelDataRaw& model);

private:
    struct ObjectEntry {
        std::shared_ptr<void> object;
        RecordType type;
    };

    template <typename T>
    T raw(const char* field);
    void need(std::size_t bytes, const char* field) const;
    // A list count whose elements take at least `minElementSize` bytes each.
    std::size_t count(std::size_t minElementSize, const char* field);
    // A list of plain values: its count, then its elements.
    template <typename List>
    void list(List& values, const char* field);
    std::string text(const char* field);
    std::wstring wideText(const char* field);
    std::filesystem::path path(const char* field);
    std::uint32_t version(RecordType type);

    template <typename T, typename ReadRecord>
    std::shared_ptr<T> sharedObject(RecordType type, ReadRecord readRecord);
    template <typename T, typename ReadRecord>
    std::shared_ptr<T> exactTypeObject(RecordType type, ReadRecord readRecord);

    EntityId entityId();
    void entity(Entity& entity);
    std::shared_ptr<Material> material();
    MaterialParams materialParams();
    MaterialTextureParameter textureParameter();
    std::shared_ptr<ModelData> modelData();
    void mesh(rl::meshes::IndexedMesh& mesh, std::vector<rl::IndexCollector>* collectors);
    void rawMesh(IndexedMeshDataRaw& mesh);
    LevelOfDetail levelOfDetail(const char* owner);
    Aabb aabb();
    rl::IndexCollector indexCollector();
    std::shared_ptr<Light> light();
    void lightPart(Light& light);
    TimeOfDayValues timeOfDay();
    std::shared_ptr<sound::SoundSourceParams> sound();
    std::shared_ptr<ViewEntity> view();
    CameraRecord camera();
    TimeDataRecord timeData();
    void checkGeometry(const ModelData& model) const;

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    std::array<std::optional<std::uint32_t>, static_cast<std::size_t>(RecordType::Count)> m_versions{};
    std::unordered_map<std::uint32_t, ObjectEntry> m_objects;
    std::unordered_map<std::uint32_t, std::string> m_typeNames;
};

} // namespace vistrel::renderer::world::file
