/*
 * Splits models in parallel, with the working state of each model held in locals of its own
 * iteration. A model first gets a scale from object area to placed area, then its index collectors
 * go one by one to the builder of their culling type. A collector is cut into parts, the readable
 * faces of a part are sorted by Morton key, and they stream into the open meshlet until a face or
 * area target closes it. The builder, vertex remap and running area of a culling type describe the
 * same open meshlet, so they are reset together.
 */
#include "rl/bvh/BvhMeshletSplit.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "foundation/progress/IProgressReport.h"
#include "rl/bvh/CpuBvhTree.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::bvh {

namespace {

// ceil(q) as an unsigned 64-bit number; NaN and infinities give 2^63.
std::uint64_t ceilToUnsigned(float q) noexcept
{
    // Handled before the cast, because converting a float outside the target's range is undefined
    // in C++. An area limit of 0 ends up here.
    if (!std::isfinite(q) || q >= 9.2233720e18f) {
        return std::uint64_t(1) << 63;
    }
    return q <= 0.0f ? 0 : static_cast<std::uint64_t>(std::ceil(q));
}

std::uint32_t ceilDiv(std::uint64_t a, std::uint64_t b) noexcept
{
    // Rounds up without floating point: 10 over 4 is 13 / 4 = 3. The divisor must not be 0.
    return static_cast<std::uint32_t>((a + b - 1) / b);
}

} // namespace

BvhMeshletSplit::BvhMeshletSplit(const CVarRegistry& registry)
    : m_registry(registry)
{
}

void BvhMeshletSplit::addMeshletsToModelsAndPrepareForUnwrapping(
    const std::vector<std::shared_ptr<world::ModelData>>& models, IProgressReport* progress)
{
    const auto total = static_cast<std::int32_t>(models.size());
    // Shared by the workers, hence atomic. The dynamic schedule hands out one model at a time, so
    // a large model does not hold up a fixed block of others.
    std::atomic<std::int32_t> finished{0};
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int32_t i = 0; i < total; ++i) {
        // No exception may leave the parallel region: a model that fails keeps no meshlets.
        bool split = false;
        try {
            split = models[std::size_t(i)] && splitModel(*models[std::size_t(i)]);
        } catch (const std::exception& error) {
            // Dereferencing is fine here: a null entry short-circuits above and never reaches
            // splitModel, the call that can throw.
            PLOG_ERROR << "Meshlet split of model " << models[std::size_t(i)]->getEntityId().toString()
                       << " failed: " << error.what();
        }
        if (split) {
            // fetch_add returns the previous value, so each worker reports a distinct count,
            // though the reports may arrive out of order.
            const std::int32_t done = finished.fetch_add(1) + 1;
            if (progress) {
                progress->reportProgress(float(done) / float(total));
            }
        }
    }
}

bool BvhMeshletSplit::splitModel(world::ModelData& model)
{
    // Makes a repeated call harmless: existing meshlets and their ids stay as they are.
    if (!model.getMeshlets().empty()) {
        return false;
    }
    // The mean ratio of placed area to object area over the linked entities. Without an entity
    // (or with a flat model) the object area itself is used: a ratio of 0/0 would close a meshlet
    // after every face.
    float areaScale = 1.0f;
    const float objectArea = model.getAabb().getSurfaceArea();
    float sum = 0.0f;
    std::size_t count = 0;
    for (const auto& [index, entity] : model.getLinkedEntites()) {
        if (entity) {
            // Placed areas 4 and 16 over an object area of 2 give ratios 2 and 8, so the scale
            // becomes 5.
            sum += entity->getBoundingBox().getSurfaceArea() / objectArea;
            ++count;
        }
    }
    if (count > 0 && !model.getIndexCollectors().empty()) {
        const float mean = sum / float(count);
        if (std::isfinite(mean)) {
            areaScale = mean;
        }
    }

    // These outlive a single collector, so several small collectors of one culling type can share
    // a meshlet.
    Builders builders;
    Remaps remaps;
    Areas areas{};
    MeshletList meshlets;
    for (const IndexCollector& collector : model.getIndexCollectors()) {
        addMeshletsForIndexCollector(model, collector, meshlets, builders, remaps, areaScale, areas);
    }
    // Closes what is still open. Meshlet ids follow list position, so these come after the
    // meshlets closed earlier, in culling type order.
    for (BvhMeshletBuilder& builder : builders) {
        if (builder.getFaceCount() > 0) {
            meshlets.push_back(builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet());
        }
    }
    setMeshletsAndGenerateIds(model, std::move(meshlets));
    return true;
}

void BvhMeshletSplit::addMeshletsForIndexCollector(const world::ModelData& model, const IndexCollector& collector,
                                                   MeshletList& meshlets, Builders& builders, Remaps& remaps,
                                                   float areaScale, Areas& areas)
{
    const std::uint32_t faceTotal = collector.indexCount / 3;
    if (collector.indexCount == 0 || faceTotal == 0) {
        return;
    }
    const std::uint32_t type = getMeshletCullingTypeFromDrawType(collector.front.drawType);
    BvhMeshletBuilder& builder = builders[type];
    auto& remap = remaps[type];
    // The object-space area of the faces in the open meshlet; a reference, so it carries over to
    // the next collector of this type.
    float& area = areas[type];

    const auto& positions = model.getVertices();
    const auto& uvs = model.getUVs();
    const auto& normals = model.getNormals();

    const std::uint64_t maxPart =
        std::uint64_t(std::max(1, m_registry.r_meshletSplitMaximumIndexCollectorFaceCount.value));
    // 10 faces with a maximum of 4 make 3 parts of at most 4 faces: 4, 4 and 2. Since faceTotal is
    // at least 1, partCount is too, and the second division is valid.
    const std::uint32_t partCount = ceilDiv(faceTotal, maxPart);
    const std::uint32_t partSize = ceilDiv(faceTotal, partCount);

    std::vector<std::uint32_t> sorted;
    for (std::uint32_t part = 0; part < partCount; ++part) {
        const std::size_t firstFace = std::size_t(part) * partSize;
        const std::size_t faceCount = std::min<std::size_t>(firstFace + partSize, faceTotal) - firstFace;
        sorted.clear();
        sortIndexCollectorPart(model, collector, sorted, firstFace, faceCount);
        const std::uint64_t n = sorted.size() / 3;
        // Every face of the part was unreadable; going on would divide by zero in the mean below.
        if (n == 0) {
            continue;
        }

        // A limit below one face would leave the arithmetic without meaning.
        const std::uint64_t faceLimit = std::uint64_t(std::max(1, m_registry.r_bvhMeshletFaceAmount.value));
        const float areaLimit = m_registry.r_bvhMeshletSurfaceArea.value;
        const float partArea = calculateSurfaceAreaForIndexCollectorPart(model, collector, firstFace, faceCount);
        const std::uint64_t open = builder.getFaceCount();
        if (open > 0) {
            const float meanOpen = area / float(open);
            const float meanPart = partArea / float(n);
            // The open meshlet is closed early if the mean face areas differ more than tenfold, or
            // if the part does not fit in the remaining faces. A mean of 0.5 against 0.04 closes
            // it (0.05 > 0.04), as does a limit of 100 with 80 faces open and 30 to come.
            if (meanOpen * 0.1f > meanPart || meanPart * 0.1f > meanOpen || faceLimit - open < n) {
                addBuiltMeshletToMeshletsAndResetState(meshlets, builder, remap, area);
            }
        }

        // Only the number of pieces uses placed area; the target stays in object units like
        // `area`. Part area 10, scale 2 and limit 6 give ceil(3.33) = 4 pieces of 2.5 each.
        const std::uint64_t areaParts = ceilToUnsigned(partArea * areaScale / areaLimit);
        const std::uint64_t faceParts = (n + faceLimit - 1) / faceLimit;
        float targetArea = partArea;
        std::uint64_t targetFaces = n;
        if (faceParts < areaParts) {
            targetArea = partArea / float(areaParts);
        } else {
            // Spreads faces evenly: 9 faces with a limit of 4 make 3 pieces of 3 rather than 4, 4
            // and 1. A tie between the two piece counts also lands here.
            targetFaces = (n + faceParts - 1) / faceParts;
        }

        // The meshlet may already hold faces of an earlier collector, so the level of detail is
        // merged, while the draw type is overwritten.
        builder.mergeLOD(collector.levelOfDetail);
        builder.setDrawType(collector.front.drawType, model.getBillboardType());
        for (std::size_t f = 0; f < n; ++f) {
            // Tested before a face is added, so a meshlet closes only when another face follows,
            // and the last one stays open for later parts. An area target can be overshot by the
            // face that reaches it.
            const bool faceFull = faceParts >= 2 && builder.getFaceCount() >= targetFaces;
            const bool areaFull = areaParts >= 2 && area >= targetArea;
            if (builder.getFaceCount() > 0 && (faceFull || areaFull)) {
                addBuiltMeshletToMeshletsAndResetState(meshlets, builder, remap, area);
                // The reset produced a fresh meshlet, so its draw type and level of detail have to
                // be set again.
                builder.setDrawType(collector.front.drawType, model.getBillboardType());
                builder.mergeLOD(collector.levelOfDetail);
            }
            std::array<std::uint32_t, 3> face{};
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t v = sorted[3 * f + k];
                // A hit skips the hash lookup and also keeps a source vertex from adding its
                // normal to the merged sum more than once per meshlet.
                const auto found = remap.find(std::int32_t(v));
                if (found != remap.end()) {
                    face[k] = found->second;
                    continue;
                }
                const glm::vec3 normal = v < normals.size() ? decodeNormal(normals[v].getPacked()) : glm::vec3(0, 0, 1);
                const glm::vec2 uv = v < uvs.size() ? uvs[v] : glm::vec2(0.0f);
                // Positions need no bounds check, as sorting dropped the faces with indices past
                // them.
                face[k] = builder.findVertexOrAdd(positions[v], normal, uv);
                remap.emplace(std::int32_t(v), face[k]);
            }
            // Summed from the model's positions like partArea, so the comparison with targetArea
            // is like for like. A face that addFace drops as degenerate still passes through this
            // sum but not through the face count.
            area += util::math::calculateTriangleSurfaceArea(positions[sorted[3 * f]], positions[sorted[3 * f + 1]],
                                                             positions[sorted[3 * f + 2]]);
            builder.addFace(face, collector.front);
        }
    }
}

bool BvhMeshletSplit::isFaceReadable(const world::ModelData& model, const IndexCollector& collector,
                                     std::size_t face) noexcept
{
    const auto& indices = model.getIndices();
    const std::size_t first = std::size_t(collector.firstIndex) + 3 * face;
    // Checked before any index is read; the vertex test below depends on it.
    if (first + 3 > indices.size()) {
        return false;
    }
    const std::size_t vertexCount = model.getVertices().size();
    return indices[first] < vertexCount && indices[first + 1] < vertexCount && indices[first + 2] < vertexCount;
}

void BvhMeshletSplit::sortIndexCollectorPart(const world::ModelData& model, const IndexCollector& collector,
                                             std::vector<std::uint32_t>& indices, std::size_t firstFace,
                                             std::size_t faceCount)
{
    const auto& source = model.getIndices();
    const auto& positions = model.getVertices();
    std::vector<SortFace> faces;
    faces.reserve(faceCount);
    for (std::size_t face = firstFace; face < firstFace + faceCount; ++face) {
        if (!isFaceReadable(model, collector, face)) {
            continue;
        }
        const std::size_t first = std::size_t(collector.firstIndex) + 3 * face;
        SortFace sortFace{{source[first], source[first + 1], source[first + 2]}, 0};
        for (const std::uint32_t v : sortFace.indices) {
            // The key is the largest code of the three corners: 5, 9 and 7 give 9. Codes are
            // relative to the collector's bounds, so they are comparable only within one
            // collector.
            sortFace.key = std::max(sortFace.key, generateMortonCode(positions[v], collector.bounds));
        }
        faces.push_back(sortFace);
    }
    // The sort is not stable, so faces with equal keys may come out in any order.
    std::sort(faces.begin(), faces.end(), [](const SortFace& a, const SortFace& b) { return a.key < b.key; });
    for (const SortFace& face : faces) {
        indices.insert(indices.end(), face.indices.begin(), face.indices.end());
    }
}

float BvhMeshletSplit::calculateSurfaceAreaForIndexCollectorPart(const world::ModelData& model,
                                                                 const IndexCollector& collector, std::size_t firstFace,
                                                                 std::size_t faceCount)
{
    const auto& source = model.getIndices();
    const auto& positions = model.getVertices();
    float sum = 0.0f;
    for (std::size_t face = firstFace; face < firstFace + faceCount; ++face) {
        // The same filter as in sortIndexCollectorPart, so the area covers exactly the faces that
        // were sorted.
        if (!isFaceReadable(model, collector, face)) {
            continue;
        }
        const std::size_t first = std::size_t(collector.firstIndex) + 3 * face;
        sum += util::math::calculateTriangleSurfaceArea(positions[source[first]], positions[source[first + 1]],
                                                        positions[source[first + 2]]);
    }
    return sum;
}

void BvhMeshletSplit::addBuiltMeshletToMeshletsAndResetState(MeshletList& meshlets, BvhMeshletBuilder& builder,
                                                             Remap& remap, float& area)
{
    // The meshlet is finished before reset() replaces it. The remap must be emptied with it,
    // because its values are vertex positions in the meshlet just closed.
    meshlets.push_back(builder.normalizeNormalsAndOrderIndicesAndReturnMeshlet());
    builder.reset();
    remap.clear();
    area = 0.0f;
}

std::uint32_t BvhMeshletSplit::getMeshletCullingTypeFromDrawType(rhi::DrawType drawType) noexcept
{
    // The result indexes the builder, remap and area arrays, so it must stay below
    // CULLING_TYPE_COUNT.
    switch (drawType) {
    case rhi::DrawType::TRANSPARENT_DRAW:
        return 2;
    case rhi::DrawType::EMISSIVE_DRAW:
    case rhi::DrawType::EMISSIVE_DRAW_DISPLACED:
        return 1;
    case rhi::DrawType::WATER_DRAW:
        return 3;
    default:
        return 0;
    }
}

glm::vec3 BvhMeshletSplit::normalizeInBoundingBox(const glm::vec3& p, const Aabb& aabb) noexcept
{
    // On an axis where the bounds are flat, a point on that plane gives 0/0, a NaN that the
    // quantisation turns into 0.
    return (p - aabb.getMin()) / (aabb.getMax() - aabb.getMin());
}

std::uint32_t BvhMeshletSplit::expandMortonBits(std::uint32_t v) noexcept
{
    return part1By2(v);
}

std::uint32_t BvhMeshletSplit::generateMortonCodeForNormalized(const glm::vec3& n) noexcept
{
    const auto quantise = [](float t) -> std::uint32_t {
        t *= 1024.0f;
        if (std::isnan(t)) {
            return 0;
        }
        // 0.5 becomes cell 512, while 1.0 scales to 1024 and is clamped to 1023 to stay within 10
        // bits.
        t = std::min(1023.0f, std::max(0.0f, t));
        return static_cast<std::uint32_t>(t);
    };
    // Cells x = 1, y = 0, z = 1 give 4 + 0 + 1 = 5.
    return (expandMortonBits(quantise(n.x)) << 2) | (expandMortonBits(quantise(n.y)) << 1)
           | expandMortonBits(quantise(n.z));
}

std::uint32_t BvhMeshletSplit::generateMortonCode(const glm::vec3& p, const Aabb& aabb) noexcept
{
    return generateMortonCodeForNormalized(normalizeInBoundingBox(p, aabb));
}

glm::vec3 BvhMeshletSplit::decodeNormal(std::uint32_t packed) noexcept
{
    const auto x16 = static_cast<std::int16_t>(packed & 0xFFFFu);
    const auto y16 = static_cast<std::int16_t>(packed >> 16);
    // The clamp matters for -32768, which scales to slightly below -1.
    float x = std::clamp(float(x16) * 3.0518509e-05f, -1.0f, 1.0f);
    float y = std::clamp(float(y16) * 3.0518509e-05f, -1.0f, 1.0f);
    const float z = 1.0f - std::abs(x) - std::abs(y);
    // A negative z means the lower half, folded over the corners of the square: (0.75, 0.5) has z
    // = -0.25 and becomes (0.5, 0.25, -0.25). Both inputs are saved first because x is overwritten
    // before y is computed.
    if (z < 0.0f) {
        const float ox = x;
        const float oy = y;
        x = (1.0f - std::abs(oy)) * (ox >= 0.0f ? 1.0f : -1.0f);
        y = (1.0f - std::abs(ox)) * (oy >= 0.0f ? 1.0f : -1.0f);
    }
    // The absolute components add up to 1, up to rounding, so the length is never zero; a packed
    // word of 0 decodes to +Z.
    return glm::normalize(glm::vec3(x, y, z));
}

} // namespace vistrel::renderer::rl::bvh
