#pragma once

// What the tracers need to read a lightmap where a ray hits: per traced face, the meshlet instance
// whose maplet lights it and its corners' maplet coordinates ("BvhFaceMaplets"), and per meshlet
// instance its maplet word ("BvhMapletWords", the lightmap maintainer's userdata as a packed
// index or colour). The words change whenever lightmaps are rendered or dropped; the faces only
// with a build. The hardware tracer uploads them beside its structures; the software tree takes
// only a face's lit side from them (its leaves hold their own maplet words and coordinates).

#include <glm/vec2.hpp>

#include <any>
#include <cstdint>
#include <vector>

namespace vistrel::renderer::rl::bvh {

class BvhMeshletInstance;
struct Vertex;

// A face of no meshlet instance (the whole models).
inline constexpr uint32_t NoMeshletInstance = 0xFFFFFFFFu;
// The userdata slot the lightmap maintainer keeps its maplets in.
inline constexpr uint32_t LightmapUserdataSlot = 1;
inline constexpr uint32_t FlippedFace = 0x80000000u;

// One traced face (16 bytes as uploaded): its meshlet instance (with FlippedFace set when the
// meshlet's normals point against the face's winding normal, cross(b - a, c - a), so that its lit
// side is the winding's back) and the three corners' maplet coordinates, each as two 16-bit
// unsigned normalised values (u in the low half).
struct FaceMaplet {
    uint32_t meshletInstance = NoMeshletInstance;
    uint32_t corners[3] = {0, 0, 0};
};
static_assert(sizeof(FaceMaplet) == 16);

// A maplet coordinate as two 16-bit unsigned normalised values (clamped to [0, 1]; not finite: 0).
uint32_t PackMapletUv(glm::vec2 uv) noexcept;

// The face of a meshlet instance's triangle a, b, c (indices into the meshlet's `vertices`; a
// missing vertex gives coordinate 0 and no flip); without an instance (or at positions past the
// flag), a face of no meshlet.
FaceMaplet FaceMapletOf(uint32_t meshletInstance, const std::vector<Vertex>* vertices, uint32_t a, uint32_t b,
                        uint32_t c) noexcept;

// The maplet word of an instance's lightmap userdata: its maplet index with bit 31 set, or a
// colour (red in bits 0-7, green 8-15, blue 16-23, alpha / 2 in 24-30): opaque black for no
// light (the zero marker, or nothing decided yet). 0 without lightmap userdata; a payload of
// another type is reported and reads as opaque black.
uint32_t MapletWordOf(const BvhMeshletInstance& instance);
// The same for a lightmap userdata payload of `instance` (which a wrong type's report names).
uint32_t MapletWordOf(const std::any& payload, const BvhMeshletInstance& instance);

// The words of a request's meshlet instances, by position (never empty: one 0 word stands for
// none).
std::vector<uint32_t> MapletWordsOf(const std::vector<BvhMeshletInstance>& instances);

} // namespace vistrel::renderer::rl::bvh
