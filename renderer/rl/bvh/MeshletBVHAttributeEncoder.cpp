#include "rl/bvh/MeshletBVHAttributeEncoder.h"

#include "world/materials/Material.h"
#include "world/materials/MaterialDataManagerBase.h"

#include <glm/gtc/packing.hpp>

namespace vistrel::renderer::rl::bvh {

namespace detail {
std::pair<std::uint64_t, std::uint32_t> encode3UVs(const glm::vec2& c0, const glm::vec2& c1, const glm::vec2& c2)
{
    const auto word = [](const glm::vec2& c) {
        return std::uint32_t(glm::packHalf1x16(c.x)) | std::uint32_t(glm::packHalf1x16(c.y)) << 16;
    };
    return {std::uint64_t(word(c0)) | std::uint64_t(word(c1)) << 32, word(c2)};
}
} // namespace detail

MeshletBVHAttributeEncoder::MeshletBVHAttributeEncoder(const world::MaterialDataManagerBase& materials,
                                                       const BvhMeshletInstance& instance,
                                                       const IndexCollectorBase& range)
    : MeshletBVHAttributeEncoder(materials.getMaterial(range.material.materialId), instance, range)
{
}

MeshletBVHAttributeEncoder::MeshletBVHAttributeEncoder(std::shared_ptr<world::Material> material,
                                                       const BvhMeshletInstance& instance,
                                                       const IndexCollectorBase& range)
    : m_range(&range)
    , m_transformedVertices(&instance.getTransformedVertices())
    , m_indices(&instance.getMeshlet()->indices)
    , m_material(std::move(material))
{
}

MeshletBVHAttributeEncoder::MeshletBVHAttributeEncoder(std::shared_ptr<world::Material> material)
    : m_material(std::move(material))
{
}

const Vertex& MeshletBVHAttributeEncoder::corner(std::size_t face, std::size_t k) const
{
    return (*m_transformedVertices)[(*m_indices)[m_range->firstIndex + 3 * face + k]];
}

MeshletBVHAttributeEncoder::PackedUvs MeshletBVHAttributeEncoder::getPackedMapletUvs(std::size_t face) const
{
    return packMapletUvs(corner(face, 0).mapletUv, corner(face, 1).mapletUv, corner(face, 2).mapletUv);
}

MeshletBVHAttributeEncoder::PackedUvs MeshletBVHAttributeEncoder::packMapletUvs(const glm::vec2& a, const glm::vec2& b,
                                                                                const glm::vec2& c) const
{
    return detail::encode3UVs(a, b, c);
}

MeshletBVHAttributeEncoder::PackedUvs MeshletBVHAttributeEncoder::packAlbedoUvs(const glm::vec2& a, const glm::vec2& b,
                                                                                const glm::vec2& c) const
{
    return packTransformed(getAlbedoTransform(), a, b, c);
}

MeshletBVHAttributeEncoder::PackedUvs MeshletBVHAttributeEncoder::packMaskUvs(const glm::vec2& a, const glm::vec2& b,
                                                                              const glm::vec2& c) const
{
    return packTransformed(getMaskTransform(), a, b, c);
}

MeshletBVHAttributeEncoder::PackedUvs MeshletBVHAttributeEncoder::packTransformed(const glm::mat3& transform,
                                                                                  const glm::vec2& a,
                                                                                  const glm::vec2& b,
                                                                                  const glm::vec2& c)
{
    const auto moved = [&transform](const glm::vec2& uv) { return glm::vec2(transform * glm::vec3(uv, 1.0f)); };
    return detail::encode3UVs(moved(a), moved(b), moved(c));
}

MeshletBVHAttributeEncoder::PackedUvs MeshletBVHAttributeEncoder::getPackedAlbedoUvs(std::size_t face) const
{
    return packAlbedoUvs(corner(face, 0).uv, corner(face, 1).uv, corner(face, 2).uv);
}

MeshletBVHAttributeEncoder::PackedUvs MeshletBVHAttributeEncoder::getPackedMaskUvs(std::size_t face) const
{
    return packMaskUvs(corner(face, 0).uv, corner(face, 1).uv, corner(face, 2).uv);
}

const glm::mat3& MeshletBVHAttributeEncoder::getAlbedoTransform() const
{
    computeTransforms();
    return m_albedoTransform;
}

const glm::mat3& MeshletBVHAttributeEncoder::getMaskTransform() const
{
    computeTransforms();
    return m_maskTransform;
}

void MeshletBVHAttributeEncoder::computeTransforms() const
{
    if (m_albedoTransformValid && m_maskTransformValid) {
        return;
    }
    if (m_material && m_material->getParams().isUvAtlasBillboard()) {
        m_albedoTransform = m_maskTransform = world::Material::GetBillboardUvAtlasTransformation(0.0f);
    } else if (m_material) {
        m_albedoTransform = m_material->getTextureParams(world::TextureSlot::Albedo).transformation;
        m_maskTransform = m_material->getTextureParams(world::TextureSlot::Mask).transformation;
    }
    m_albedoTransformValid = m_maskTransformValid = true;
}

std::uint32_t MeshletBVHAttributeEncoder::getMaterialIndexOr(std::uint32_t fallback) const
{
    if (!m_material
        || (m_material->getTextureId(world::TextureSlot::Albedo) == world::INVALID_MATERIAL_TEXTURE_ID
            && m_material->getTextureId(world::TextureSlot::Mask) == world::INVALID_MATERIAL_TEXTURE_ID)) {
        return fallback;
    }
    return static_cast<std::uint32_t>(m_material->getIndex());
}

} // namespace vistrel::renderer::rl::bvh
