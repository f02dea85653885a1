#pragma once

// The record types of the world file and the class version each writes in front of its first
// record. A reader refuses a version above these: it cannot know the fields such a record adds.

#include <array>
#include <cstdint>

namespace vistrel::renderer::world::file {

enum class RecordType : std::uint8_t {
    WorldDataContainer,
    Material,
    EntityId,
    MaterialParams,
    WaterParams,
    GrassParams,
    MaterialTextureParameter,
    ModelData,
    IndexedMesh,
    Mesh,
    Aabb,
    IndexCollector,
    LevelOfDetail,
    Decal,
    ModelEntity,
    Entity,
    Light,
    PointLight,
    SpotLight,
    HemisphericalLight,
    TimeOfDay,
    SoundSourceParams,
    ViewEntity,
    ViewParams,
    CameraParams,
    TimeData,
    IndexedMeshDataRaw,
    MaterialIndexGroup,
    Count,
};

struct RecordInfo {
    const char* name;
    std::uint32_t currentVersion;
};

inline constexpr std::array<RecordInfo, static_cast<std::size_t>(RecordType::Count)> RECORD_INFO = {{
    {"WorldDataContainer", 0},
    {"Material", 0},
    {"EntityId", 0},
    {"MaterialParams", 4},
    {"WaterParams", 1},
    {"GrassParams", 1},
    {"MaterialTextureParameter", 1},
    {"ModelData", 2},
    {"IndexedMesh", 3},
    {"Mesh", 0},
    {"Aabb", 0},
    {"IndexCollector", 1},
    {"LevelOfDetail", 0},
    {"Decal", 0},
    {"ModelEntity", 0},
    {"Entity", 0},
    {"Light", 1},
    {"PointLight", 0},
    {"SpotLight", 0},
    {"HemisphericalLight", 0},
    {"TimeOfDay", 0},
    {"SoundSourceParams", 0},
    {"ViewEntity", 1},
    {"ViewParams", 1},
    {"CameraParams", 2},
    {"TimeData", 1},
    {"IndexedMeshDataRaw", 0},
    {"MaterialIndexGroup", 1},
}};

constexpr const RecordInfo& info(RecordType type)
{
    return RECORD_INFO[static_cast<std::size_t>(type)];
}

// Reference bits of shared and polymorphic pointers.
constexpr std::uint32_t NEW_OBJECT_BIT = 0x80000000u;
constexpr std::uint32_t EXACT_TYPE_MARK = 0x40000000u;

inline constexpr const char* LIGHT_TYPE_NAMES[] = {"PointLight", "SpotLight", "HemisphericalLight"};

} // namespace vistrel::renderer::world::file
