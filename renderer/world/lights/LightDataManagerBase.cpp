/*
 * Keeps the lights in numbered slots, the same number selecting a light's entry in the per-light
 * buffers and being stored in the light itself. Adding and removing change only the slot table,
 * the shadow candidates and the pool of free shadow-map slots, then raise `m_gpuDataDirty`; the
 * one upload made here is the volume mesh. The candidates in `m_sortedLights` name their lights by
 * slot, so a removal has to drop the candidate along with the slot. `reallocateGpuDataBuffers` and
 * `initializeLightVolumeBuffers` have to run before a vertex input is built, as it takes the
 * buffers that exist at that moment.
 */
#include "world/lights/LightDataManagerBase.h"

#include "foundation/Log.h"
#include "foundation/meshes/CylinderMesh.h"
#include "foundation/meshes/IcoSphere.h"
#include "foundation/meshes/IndexedMesh.h"
#include "foundation/meshes/SimpleMesh.h"
#include "rhi/DepthStencilState.h"
#include "rhi/Texture2D.h"
#include "world/textures/TextureDataManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <glm/geometric.hpp>

namespace vistrel::renderer::world {

namespace {

// Lets `getSortedLight` return a reference even when the entry's slot is out of range.
const std::shared_ptr<Light> EMPTY_LIGHT;

constexpr rhi::MemoryPropertyFlagBits DEVICE_LOCAL = rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED;

// The hemispherical volume: the dome turned from +y to +x (the light's direction, as its bounding
// box and its near-plane test have it) and closed by its base, so that it has front faces seen
// from every side. Every triangle faces outwards.
void hemisphereAlongX(const rl::meshes::IndexedMesh& dome, std::vector<glm::vec3>& vertices,
                      std::vector<std::uint16_t>& indices)
{
    vertices.clear();
    for (const glm::vec3& v : dome.getVertices()) {
        // (x, y, z) to (y, -x, z) is a pure rotation, so the winding survives and the indices can
        // be copied unchanged: the pole (0, 1, 0) lands on (1, 0, 0).
        vertices.emplace_back(v.y, -v.x, v.z);
    }
    indices.assign(dome.getIndices().begin(), dome.getIndices().end());
    std::vector<std::uint16_t> rim;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // The open edge lies in the plane x = 0 after the turn; the tolerance absorbs rounding in
        // the generated vertices.
        if (std::abs(vertices[i].x) < 1e-5f) {
            rim.push_back(static_cast<std::uint16_t>(i));
        }
    }
    // Sorting by angle around the x axis makes neighbours in `rim` neighbours on the circle, which
    // the fan below relies on.
    const auto angle = [&](std::uint16_t i) { return std::atan2(vertices[i].z, vertices[i].y); };
    std::sort(rim.begin(), rim.end(), [&](std::uint16_t a, std::uint16_t b) { return angle(a) < angle(b); });
    // Taken before the push, so it is the index of the vertex appended next. Indices are 16 bits
    // wide, which limits the dome to 65535 vertices before this one.
    const auto centre = static_cast<std::uint16_t>(vertices.size());
    vertices.emplace_back(0.0f);
    for (std::size_t k = 0; k < rim.size(); ++k) {
        std::uint16_t a = rim[k];
        // The modulo closes the fan: with 16 rim vertices the last triangle joins number 15 to
        // number 0.
        std::uint16_t b = rim[(k + 1) % rim.size()];
        // The base faces -x.
        if (glm::cross(vertices[a] - vertices[centre], vertices[b] - vertices[centre]).x > 0.0f) {
            // A positive x in the cross product means the triangle faces into the dome; exchanging
            // two corners reverses it, so that back-face culling keeps the base when seen from
            // behind.
            std::swap(a, b);
        }
        indices.insert(indices.end(), {centre, a, b});
    }
}

} // namespace

namespace detail {

std::uint32_t getLightTypeStencilBit(LightType type) noexcept
{
    const auto value = static_cast<std::uint32_t>(type);
    return value <= 2 ? value + 1 : 7;
}

} // namespace detail

// Allocates nothing. The executor is held by reference and must outlive the manager.
LightDataManagerBase::LightDataManagerBase(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                                           LightType type)
    : rhi::GPUResourceAllocatorUser("LightDataManager", allocator)
    , m_executor(executor)
    , m_lightType(type)
{
}

LightDataManagerBase::~LightDataManagerBase() = default;

void LightDataManagerBase::addLight(const std::shared_ptr<Light>& light)
{
    const std::size_t slot = m_lightSlots.addToNextAvailableIndex(light);
    light->setLightIndex(slot);
    m_gpuDataDirty = true;
    if (light->getRadius() >= 0.5f) {
        // FLT_MAX places the light behind every ranked one until its distance is computed. The
        // radius is looked at only here, so a later change of it does not by itself add or drop
        // the candidate.
        m_sortedLights.push_back(LightDistanceIndex{slot, FLT_MAX});
    }
}

void LightDataManagerBase::removeLight(const std::shared_ptr<Light>& light)
{
    if (!light || light->getLightIndex() >= m_lightSlots.items.size()) {
        PLOG_WARNING << "Tried to remove invalid Light!";
        return;
    }
    // The light must belong to this manager, since its index alone decides which slot is emptied.
    // It is read up front because the light's index is invalidated further down.
    const std::size_t slot = light->getLightIndex();
    const auto entry = std::find_if(m_sortedLights.begin(), m_sortedLights.end(),
                                    [slot](const LightDistanceIndex& e) { return e.index == slot; });
    if (entry != m_sortedLights.end()) {
        m_sortedLights.erase(entry);
    }
    if (light->getShadowMapIndex() != Light::NO_SHADOW_MAP) {
        // Hands the shadow-map slot back to the pool so another light can take it.
        m_freeShadowmapSlots.insert(light->getShadowMapIndex());
    }
    m_lightSlots.removeObjectFromIndex(slot);
    light->setLightIndex(Light::INVALID_LIGHT_INDEX);
    light->setUploadedToGpu(false);
    m_gpuDataDirty = true;
}

void LightDataManagerBase::clear()
{
    // Works on a copy because `removeLight` alters the slot table while the loop runs. The call is
    // virtual, so a derived manager's own cleanup happens for each light too.
    const std::vector<std::shared_ptr<Light>> lights = m_lightSlots.items;
    for (const auto& light : lights) {
        if (light) {
            removeLight(light);
        }
    }
}

void LightDataManagerBase::gatherLights(std::vector<std::shared_ptr<Light>>& out) const
{
    // Appends: lights already in `out` are kept, so the lists of several managers can be gathered
    // into one.
    out.reserve(out.size() + m_lightSlots.items.size());
    std::copy_if(m_lightSlots.items.begin(), m_lightSlots.items.end(), std::back_inserter(out),
                 [](const auto& l) { return l != nullptr; });
}

const std::shared_ptr<Light>& LightDataManagerBase::getSortedLight(const LightDistanceIndex& entry) const
{
    return entry.index < m_lightSlots.items.size() ? m_lightSlots.items[entry.index] : EMPTY_LIGHT;
}

std::shared_ptr<Light> LightDataManagerBase::getLocalLightByIndex(std::size_t n) const
{
    // `n` is a rank in the candidate list, not a light slot; past the end the answer is null.
    return n < m_sortedLights.size() ? getSortedLight(m_sortedLights[n]) : nullptr;
}

float LightDataManagerBase::getLightCountImportanceScore() const
{
    float score = 0.0f;
    for (const LightDistanceIndex& entry : m_sortedLights) {
        if (const auto& light = getSortedLight(entry)) {
            // The clamp gives a tiny light some weight and stops a huge one from dominating: radii
            // 0.6, 8 and 40 add up to 1 + 8 + 15 = 24. Lights outside the candidate list do not
            // count.
            score += std::clamp(light->getAdjustedRadiusIfAvailable(), 1.0f, 15.0f);
        }
    }
    return score;
}

void LightDataManagerBase::reallocateGpuDataBuffers(unsigned capacity)
{
    m_gpuCapacity = capacity;
    m_lightSlots.resize(capacity);
    // The old contents are not carried over, so every slot has to be uploaded again, and vertex
    // inputs built earlier still refer to the old transformation buffer until rebuilt. Capacity 0
    // leaves both buffers null.
    m_lightDataBuffer.reset();
    m_volumeTransformationsBuffer.reset();
    if (capacity == 0) {
        return;
    }
    using rhi::BufferUsageFlagBits;
    // Sized per slot: 100 slots take 1200 bytes here and 6400 bytes for the transformations.
    m_lightDataBuffer =
        allocateBufferPtr<rhi::VBO>("LightDataManager::LightDataBuffer", capacity * LIGHT_RECORD_SIZE, nullptr,
                                    rhi::BufferUsageFlags(BufferUsageFlagBits::TRANSFER_SRC)
                                        | BufferUsageFlagBits::TRANSFER_DST | BufferUsageFlagBits::VERTEX,
                                    DEVICE_LOCAL);
    m_volumeTransformationsBuffer = allocateBufferPtr<rhi::VBO>(
        "LightDataManager::LightVolumeTransformationsBuffer", capacity * VOLUME_TRANSFORMATION_SIZE, nullptr,
        rhi::BufferUsageFlags(BufferUsageFlagBits::TRANSFER_SRC) | BufferUsageFlagBits::TRANSFER_DST
            | BufferUsageFlagBits::STORAGE | BufferUsageFlagBits::VERTEX,
        DEVICE_LOCAL);
}

void LightDataManagerBase::initializeLightVolumeBuffers()
{
    // The mesh depends only on the light type, so it is built once and survives reallocations of
    // the per-slot buffers.
    if (m_volumeVertexBuffer && m_volumeIndexBuffer) {
        return;
    }
    std::vector<glm::vec3> vertices;
    std::vector<std::uint16_t> indices;
    switch (m_lightType) {
    case LightType::Point: {
        rl::meshes::IcoSphere sphere;
        sphere.initMesh(2);
        vertices = sphere.getVertices();
        indices = sphere.getIndices();
        break;
    }
    case LightType::Spot: {
        rl::meshes::CylinderMesh cone;
        // The 0.5 and 0.125 recur as the end radii in `LightVolumeIntersectsNearFrustum` (0.5, and
        // a quarter of it); change them together.
        cone.initMesh(16, 0.5f, 0.125f, 1.0f);
        vertices = cone.getVertices();
        // Our generators all wind their faces counter-clockwise seen from outside, as the
        // sphere's are: the cone's indices are taken as they are.
        indices = cone.getIndices();
        break;
    }
    case LightType::Hemispherical: {
        rl::meshes::SimpleMesh hemisphere;
        hemisphere.initializeHemisphereVertices(1.0f, 16);
        hemisphereAlongX(rl::meshes::IndexedMesh(hemisphere), vertices, indices);
        break;
    }
    }
    // Stored before the early return, so an empty mesh reports zero indices to draw.
    m_volumeIndexCount = static_cast<std::uint32_t>(indices.size());
    if (vertices.empty() || indices.empty()) {
        return;
    }
    using rhi::BufferUsageFlagBits;
    m_volumeVertexBuffer = allocateBufferPtr<rhi::VBO>(
        "LightDataManager::LightVolumesVBO", static_cast<unsigned>(vertices.size() * sizeof(glm::vec3)),
        vertices.data(), rhi::BufferUsageFlags(BufferUsageFlagBits::TRANSFER_SRC) | BufferUsageFlagBits::VERTEX,
        DEVICE_LOCAL);
    m_volumeIndexBuffer = allocateBufferPtr<rhi::IBO>(
        "LightDataManager::LightVolumesIBO", static_cast<unsigned>(indices.size() * sizeof(std::uint16_t)),
        indices.data(), rhi::BufferUsageFlags(BufferUsageFlagBits::INDEX), DEVICE_LOCAL);
}

rhi::DrawCall::VertexInputInfo LightDataManagerBase::getVertexInputInfoForTransformedLightVolume(std::string_view) const
{
    rhi::DrawCall::VertexInputInfo info;
    info.bindings[0] = {m_volumeVertexBuffer, 0, rhi::VertexFormat::RGB32_SFLOAT, 12, 0, 0, 0};
    for (std::uint32_t column = 0; column < 4; ++column) {
        // A matrix does not fit one attribute, so each column is its own: column 3 starts at byte
        // 48 of the 64-byte stride and goes to location 4.
        info.bindings[1 + column] = {m_volumeTransformationsBuffer,
                                     1 + column,
                                     rhi::VertexFormat::RGBA32_SFLOAT,
                                     VOLUME_TRANSFORMATION_SIZE,
                                     16 * column,
                                     1,
                                     0};
    }
    info.numBindings = 5;
    info.indexBuffer = m_volumeIndexBuffer;
    return info;
}

std::string LightDataManagerBase::GetShaderMacroNameForLightType(LightType type)
{
    switch (type) {
    case LightType::Point:
        return "POINTLIGHT";
    case LightType::Spot:
        return "SPOTLIGHT";
    case LightType::Hemispherical:
        return "HEMILIGHT";
    }
    return "";
}

std::pair<std::shared_ptr<rhi::TextureBase>, std::shared_ptr<rhi::TextureBase>>
LightDataManagerBase::ltcData(TextureDataManager& textures) const
{
    const rhi::SamplerSpecification& sampler = rhi::SamplerSpecification::LinearClampToEdge;
    if (!m_ltcMatrixTexture) {
        m_ltcMatrixTexture = textures.getTextureFromFile("Vistrel/Common/ltc_mat64.dds", sampler, {}, false);
    }
    if (!m_ltcAmplitudeTexture) {
        m_ltcAmplitudeTexture = textures.getTextureFromFile("Vistrel/Common/ltc_amp64.dds", sampler, {}, false);
    }
    // Each table is cached on its own; once both are held, `textures` is no longer used.
    return {m_ltcMatrixTexture, m_ltcAmplitudeTexture};
}

float LightDataManagerBase::GetNearClipForLightType(LightType type) noexcept
{
    switch (type) {
    case LightType::Point:
        return 0.005f;
    case LightType::Spot:
    case LightType::Hemispherical:
        return 0.1f;
    }
    return 0.0f;
}

void LightDataManagerBase::setStencilPassState(rhi::DrawCall& call) const
{
    call.pipelineState.blend.setColorMask(rhi::ColorChannel::NONE);
    const std::uint32_t bit = getStencilBitForLightType();
    // The stencil comparison passes unconditionally, leaving the depth test to decide. The bit is
    // also the write mask, so marks of other light types in the same buffer stay intact: type
    // value 1 writes only mask 4.
    call.pipelineState.depthStencil = rhi::DepthStencilState(
        rhi::GetGeometryWriteDepthState(false),
        rhi::StencilState(true, rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::REPLACE,
                                                           rhi::StencilOperation::KEEP, rhi::CompareOperator::ALWAYS,
                                                           bit, bit, bit)));
    // Culling back faces relies on the meshes being wound to face outwards, including the
    // hemisphere's added base.
    call.pipelineState.rasterizer = rhi::RasterizerState(rhi::CullFaceMode::BACK, rhi::PolygonOffsetState(),
                                                         rhi::DiscardState::RASTERIZE, rhi::PolygonMode::FILL);
}

bool LightDataManagerBase::LightVolumeIntersectsNearFrustum(const std::array<glm::vec3, 4>& corners, LightType type,
                                                            const glm::mat4& m, float nearDistance)
{
    // The transformation's fourth column is the light's position; its first is the direction, with
    // the range as its length.
    const glm::vec3 p(m[3]);
    const glm::vec3 axis(m[0]);
    const float length = glm::length(axis);
    const glm::vec3 d = axis / length;
    // Plane through the light, perpendicular to its direction; `dot(d, c) + w` is how far a corner
    // lies in front of it.
    const float w = -glm::dot(d, p);
    const float reach = length + 0.03f;
    float minDist = FLT_MAX;
    float planeMin = FLT_MAX;
    for (const glm::vec3& c : corners) {
        const glm::vec3 v = c - p;
        const float dist = glm::length(v);
        minDist = std::min(minDist, dist);
        const float cosine = glm::dot(d, v) / dist;
        // The hemisphere needs the corner in front and within reach. For the spot, dividing by the
        // cosine limits the depth along the axis instead of the straight distance: with reach 10
        // and cosine 0.5, a corner up to 20 away passes.
        const bool inside =
            type == LightType::Spot ? (cosine >= 0.0f && dist < reach / cosine) : (cosine >= 0.0f && dist < reach);
        if (inside) {
            // Accepted corners give zero or less; if none is accepted the value stays FLT_MAX and
            // the comparisons below reject the volume.
            planeMin = std::min(planeMin, -(glm::dot(d, c) + w));
        }
    }
    switch (type) {
    case LightType::Point:
        return minDist < reach;
    case LightType::Hemispherical:
        return planeMin <= nearDistance + 0.03f;
    case LightType::Spot: {
        if (planeMin > nearDistance + 0.03f) {
            return false;
        }
        // The cone's radius runs from `r0` at the light to `r1` at full range, following the scale
        // in the second column.
        const float r1 = 0.5f * glm::length(glm::vec3(m[1]));
        const float r0 = 0.25f * r1;
        for (const glm::vec3& c : corners) {
            // Fraction of the range at which the corner projects onto the axis, clamped to the
            // cone's ends.
            const float t = std::clamp(glm::dot(c - p, axis) / (length * length), 0.0f, 1.0f);
            const glm::vec3 q = p + d * t * length;
            // Compares the distance from the axis with the radius at that depth plus a margin.
            // With second-column length 8, `r1` is 4 and `r0` is 1, so a corner halfway along
            // passes within 2.5 + 0.05 = 2.55.
            if (glm::length(c - q) < t * r1 + (1.0f - t) * r0 + 0.05f) {
                return true;
            }
        }
        return false;
    }
    }
    return false;
}

} // namespace vistrel::renderer::world
