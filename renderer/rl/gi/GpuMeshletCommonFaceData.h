#pragma once

// The part of a traced face's record that every face of one meshlet instance shares: the light
// its material emits, a compact description of the material, its average albedo and alpha and
// the instance's maplet. Computed once per meshlet instance; a tracer copies its words into the
// records of the instance's faces as they stand (32 bytes, no padding).
//
// The material words by kind, tested in this order:
// - foliage (material type 3) and water (2): 0xFFFFFFFF, then 0;
// - transparent (opacity below 0.95): refraction / MaterialParams::MAX_INDEX_OF_REFRACTION (at
//   most 1), specular, image fade and the compressed material type as bytes 0-3; then the tint's
//   red, green and blue and the roughness;
// - any other: the emission's red and green as half floats (red low), then its blue twice.
// The albedo word is the average albedo and alpha as RGBA8 (red low), for water the first word of
// its packed water parameters, for transparent materials with the opacity as its alpha byte.
// A byte from a value: clamped to 0..1, times 255, rounded half away from zero.
//
// Threads: no state; runs on its caller's thread, reading the material and the scene's textures.

#include "foundation/math/Color.h"

#include <any>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace vistrel::renderer {
class SceneTextureManagementBase;
}
namespace vistrel::renderer::world {
class Material;
}
namespace vistrel::renderer::rl {
class SceneRenderingManager;
}
namespace vistrel::renderer::rl::bvh {
class BvhMeshletInstance;
}

namespace vistrel::renderer::rl::gi {

namespace maplets {
// Bit 31 set: a MapletIndex in bits 0-30 (a valid index never has bit 31 set); clear: a colour,
// red in bits 0-7, green 8-15, blue 16-23 and alpha / 2 in 24-30.
using PackedMapletIndexOrColor = std::uint32_t;
} // namespace maplets

struct GpuMeshletCommonFaceData {
    // The emissive colour times its strength (its fourth channel) / 30.6.
    float emission[3] = {0.0f, 0.0f, 0.0f};
    std::uint32_t materialWords[2] = {0u, 0u};
    bool foliage = false;
    bool water = false;
    std::uint8_t unused[2] = {0u, 0u};
    std::uint32_t albedo = 0u;
    // 0 where the instance carries no maplet payload.
    maplets::PackedMapletIndexOrColor maplet = 0u;
};
static_assert(sizeof(GpuMeshletCommonFaceData) == 32);

// Every field of `out` but the unused bytes, for `instance` drawn with `material` (which must be
// set). The maplet word comes from the instance's userdata slot 1 where it has one; the colour
// cache is handed to detail::convertMapletIndex.
void updateGpuMeshletCommonFaceData(const bvh::BvhMeshletInstance& instance,
                                    const std::shared_ptr<world::Material>& material,
                                    std::unordered_map<int, std::uint32_t>& colorCache,
                                    const SceneRenderingManager& scene, GpuMeshletCommonFaceData& out);
// The same of a face of no meshlet instance (a whole model's): every field but the maplet word,
// which stays as it is.
void updateGpuMaterialFaceData(const std::shared_ptr<world::Material>& material, const SceneRenderingManager& scene,
                               GpuMeshletCommonFaceData& out);

namespace detail {

// The material's average albedo and alpha: its diffuse colour, or with an albedo texture whose
// average is known tint x average x image fade + diffuse x (1 - image fade); alpha the red
// channel of its mask texture's average where that is known, else 1. An empty material gives
// opaque white.
Color getAverageAlbedoColorAndAlpha(const std::shared_ptr<world::Material>& material,
                                    const SceneTextureManagementBase& textures);

// The packed maplet word of a maplet userdata payload, as the tracers' maplet words have it
// (bvh::MapletWordOf): a valid maplets::MapletIndex with bit 31 set; opaque black (0x7F000000)
// for the zero marker, for nothing decided yet, for an index that is not valid and, logged at
// error level, for a payload of another type.
maplets::PackedMapletIndexOrColor convertMapletIndex(const std::any& payload, const bvh::BvhMeshletInstance& instance,
                                                     int materialIndex,
                                                     std::unordered_map<int, std::uint32_t>& colorCache,
                                                     const SceneRenderingManager& scene);

} // namespace detail

} // namespace vistrel::renderer::rl::gi
