/*
 * Packs the lightmap lookup data of traced faces and meshlet instances into 32-bit words.
 * FaceMapletOf builds a face's record from its meshlet's vertices, with the corner coordinates
 * packed by PackMapletUv. MapletWordsOf walks a request's instances and takes a word for each from
 * MapletWordOf, in the same order, so an instance's position finds its word. Nothing is kept
 * between calls.
 */
#include "rl/bvh/BvhFaceMaplets.h"

#include "foundation/Log.h"
#include "rl/bvh/BvhMeshlet.h"
#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/gi/maplets/MapletIndex.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl::bvh {

namespace {

// The finite test comes first because clamp passes a NaN through and lround has no defined result
// for it; infinities become 0 as well, not 1. Rounding is to nearest: 0.5 gives 32767.5 and so
// 32768.
uint32_t unorm16(float value) noexcept
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535.0f));
}

// Opaque black: red, green and blue 0, alpha 255 / 2.
constexpr uint32_t OpaqueBlack = 0x7F000000u;
// Tells an index from a colour: a colour's halved alpha ends at bit 30, so bit 31 stays clear
// there.
constexpr uint32_t IndexBit = 0x80000000u;

} // namespace

uint32_t PackMapletUv(glm::vec2 uv) noexcept
{
    // For example (1.0, 0.5) packs to 0x8000FFFF.
    return unorm16(uv.x) | (unorm16(uv.y) << 16);
}

FaceMaplet FaceMapletOf(uint32_t meshletInstance, const std::vector<Vertex>* vertices, uint32_t a, uint32_t b,
                        uint32_t c) noexcept
{
    FaceMaplet face;
    // NoMeshletInstance has bit 31 set too, so it leaves here with the default face, and a
    // position that goes on has that bit free for the flip.
    if (meshletInstance >= FlippedFace) {
        return face;
    }
    face.meshletInstance = meshletInstance;
    if (!vertices || a >= vertices->size() || b >= vertices->size() || c >= vertices->size()) {
        return face;
    }
    const Vertex& first = (*vertices)[a];
    const Vertex& second = (*vertices)[b];
    const Vertex& third = (*vertices)[c];
    face.corners[0] = PackMapletUv(first.mapletUv);
    face.corners[1] = PackMapletUv(second.mapletUv);
    face.corners[2] = PackMapletUv(third.mapletUv);
    const glm::vec3 winding = glm::cross(second.position - first.position, third.position - first.position);
    // Only the sign counts, so the summed normals need no normalising. A degenerate triangle gives
    // 0 and stays unflipped; instance 5 becomes 0x80000005 when flipped.
    if (glm::dot(winding, first.normal + second.normal + third.normal) < 0.0f) {
        face.meshletInstance |= FlippedFace;
    }
    return face;
}

uint32_t MapletWordOf(const BvhMeshletInstance& instance)
{
    if (!instance.contains(LightmapUserdataSlot)) {
        return 0;
    }
    return MapletWordOf(instance[LightmapUserdataSlot], instance);
}

uint32_t MapletWordOf(const std::any& payload, const BvhMeshletInstance& instance)
{
    // The pointer form of any_cast answers null for another type instead of throwing, which lets
    // the mismatch be logged and the build go on.
    const auto* data = std::any_cast<gi::maplets::MapletUserData>(&payload);
    if (!data) {
        LOGE << "Wrong data type in maplet user data in meshlet instance " << instance.id.entityId.getShortId() << "/"
             << instance.id.meshletIndex;
        return OpaqueBlack;
    }
    // An invalid index and any other alternative of the variant both fall through to opaque black.
    // A valid index 5 becomes 0x80000005.
    if (const auto* index = std::get_if<gi::maplets::MapletIndex>(data); index && index->isValid()) {
        return (index->value & ~IndexBit) | IndexBit;
    }
    return OpaqueBlack;
}

std::vector<uint32_t> MapletWordsOf(const std::vector<BvhMeshletInstance>& instances)
{
    std::vector<uint32_t> words;
    words.reserve(std::max<size_t>(instances.size(), 1));
    for (const BvhMeshletInstance& instance : instances) {
        words.push_back(MapletWordOf(instance));
    }
    if (words.empty()) {
        words.push_back(0);
    }
    return words;
}

} // namespace vistrel::renderer::rl::bvh
