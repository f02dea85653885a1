#pragma once

// The packed per-face attributes of one material run of a meshlet instance, as ray-traced global
// illumination reads them at a hit: the triangle's maplet, albedo and mask coordinates as
// half-precision pairs (12 bytes each, returned as words 0-1 and word 2) and the material index,
// or a fallback when neither an albedo nor a mask texture has to be sampled. A short-lived view
// for one (instance, run) pair on one thread; it fills the instance's lazy caches. A run whose
// material is unknown packs the plain coordinates and answers the fallback. The faces of whole
// models, which are no meshlet's, take the same words from an encoder of their run's material
// alone, their corners' coordinates given.

#include "rl/bvh/BvhMeshletInstance.h"

#include <cstdint>
#include <memory>
#include <utility>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

namespace vistrel::renderer::world {
class Material;
class MaterialDataManagerBase;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::bvh {

namespace detail {
// Words 0 and 1 (word 0 low) and word 2 of three coordinates as half-precision pairs.
std::pair<std::uint64_t, std::uint32_t> encode3UVs(const glm::vec2& c0, const glm::vec2& c1, const glm::vec2& c2);
} // namespace detail

class MeshletBVHAttributeEncoder {
public:
    using PackedUvs = std::pair<std::uint64_t, std::uint32_t>;

    MeshletBVHAttributeEncoder(const world::MaterialDataManagerBase& materials, const BvhMeshletInstance& instance,
                               const IndexCollectorBase& range);
    // With the run's material already at hand (null when unknown).
    MeshletBVHAttributeEncoder(std::shared_ptr<world::Material> material, const BvhMeshletInstance& instance,
                               const IndexCollectorBase& range);
    // For a run of a whole model (null when unknown): only the words of given coordinates and the
    // material index.
    explicit MeshletBVHAttributeEncoder(std::shared_ptr<world::Material> material);

    // `face` counts triangles within the run.
    PackedUvs getPackedMapletUvs(std::size_t face) const;
    PackedUvs getPackedAlbedoUvs(std::size_t face) const;
    PackedUvs getPackedMaskUvs(std::size_t face) const;
    // The same of a triangle's corners' texture coordinates (maplet coordinates for the first).
    PackedUvs packMapletUvs(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) const;
    PackedUvs packAlbedoUvs(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) const;
    PackedUvs packMaskUvs(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) const;
    const glm::mat3& getAlbedoTransform() const;
    const glm::mat3& getMaskTransform() const;
    std::uint32_t getMaterialIndexOr(std::uint32_t fallback) const;

private:
    static PackedUvs packTransformed(const glm::mat3& transform, const glm::vec2& a, const glm::vec2& b,
                                     const glm::vec2& c);
    void computeTransforms() const;
    // The corners of face `face` of the run.
    const Vertex& corner(std::size_t face, std::size_t k) const;

    // Null for a run of a whole model.
    const IndexCollectorBase* m_range = nullptr;
    const std::vector<Vertex>* m_transformedVertices = nullptr;
    const std::vector<std::uint32_t>* m_indices = nullptr;
    std::shared_ptr<world::Material> m_material;
    mutable glm::mat3 m_albedoTransform{1.0f};
    mutable bool m_albedoTransformValid = false;
    mutable glm::mat3 m_maskTransform{1.0f};
    mutable bool m_maskTransformValid = false;
};

} // namespace vistrel::renderer::rl::bvh
