#include "rl/bvh/MeshletBatching.h"

#include "cvars/CVarRegistry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace vistrel::renderer::rl::bvh {

namespace {

std::uint32_t ceilDiv(std::uint32_t a, std::uint32_t b) noexcept
{
    return b == 0 ? 0 : (a + b - 1) / b;
}

// What the grouping reads of a meshlet instance and of an item.
std::uint32_t faceCountOf(const BvhMeshletInstance& meshlet)
{
    return static_cast<std::uint32_t>(meshlet.getMeshlet()->getFaceCount());
}
std::uint32_t faceCountOf(const MeshletBatching::Item& item) noexcept
{
    return item.faceCount;
}
rhi::DrawType drawTypeOf(const BvhMeshletInstance& meshlet)
{
    return meshlet.getMeshlet()->drawType;
}
rhi::DrawType drawTypeOf(const MeshletBatching::Item& item) noexcept
{
    return item.drawType;
}
const Aabb& boundsOf(const BvhMeshletInstance& meshlet)
{
    return meshlet.getAabb();
}
const Aabb& boundsOf(const MeshletBatching::Item& item) noexcept
{
    return item.bounds;
}

template <typename T>
std::uint32_t facesOf(const std::vector<T>& meshlets, std::uint32_t start, std::uint32_t count)
{
    std::uint32_t faces = 0;
    for (std::uint32_t i = start; i < start + count; ++i) {
        faces += faceCountOf(meshlets[i]);
    }
    return faces;
}

template <typename T>
void sortPerGeometryType(std::vector<T>& meshlets, MeshletBatching::Layout& layout)
{
    using Batching = MeshletBatching;
    std::vector<bool> taken(meshlets.size(), false);
    std::vector<T> sorted;
    sorted.reserve(meshlets.size());
    for (const Batching::GeometryType type : {Batching::Opaque, Batching::Alpha, Batching::Water}) {
        layout.meshletCountPerType[type] = 0;
        layout.faceCountPerType[type] = 0;
        for (std::size_t i = 0; i < meshlets.size(); ++i) {
            if (taken[i] || Batching::SkipGeometryType(type, drawTypeOf(meshlets[i]))) {
                continue;
            }
            taken[i] = true;
            ++layout.meshletCountPerType[type];
            layout.faceCountPerType[type] += faceCountOf(meshlets[i]);
            sorted.push_back(meshlets[i]);
        }
        layout.geometryTypeEnd[type] = static_cast<std::uint32_t>(sorted.size());
    }
    meshlets = std::move(sorted);
}

template <typename T>
std::vector<std::uint32_t> splitInHalf(std::vector<T>& meshlets, std::uint32_t start, std::uint32_t count,
                                       std::uint32_t depth)
{
    if (count == 0) {
        return {0};
    }
    if (depth == 0) {
        return {facesOf(meshlets, start, count)};
    }
    Aabb box;
    for (std::uint32_t i = start; i < start + count; ++i) {
        box.addBox(boundsOf(meshlets[i]));
    }
    const int axis = box.maxDim();
    const float min = box.getMin()[axis];
    const float step = box.getDimensions()[axis] / 10.0f;
    std::array<float, 10> thresholds{};
    thresholds[1] = min + step;
    thresholds[2] = min + (step + step);
    for (int k = 3; k <= 9; ++k) {
        thresholds[k] = min + float(k) * step;
    }
    std::array<std::uint32_t, 10> binFaces{};
    std::array<std::uint32_t, 10> binMeshlets{};
    for (std::uint32_t i = start; i < start + count; ++i) {
        const float centre = boundsOf(meshlets[i]).getCenter()[axis];
        for (int k = 1; k <= 9; ++k) {
            if (thresholds[k] >= centre) {
                binFaces[k] += faceCountOf(meshlets[i]);
                ++binMeshlets[k];
                break;
            }
        }
    }
    const std::uint32_t total = facesOf(meshlets, start, count);
    double bestRatio = DBL_MAX;
    int best = 0;
    std::uint32_t leftFaces = 0;
    for (int k = 1; k <= 9; ++k) {
        leftFaces += binFaces[k];
        const std::uint32_t rest = total - leftFaces;
        const double ratio = double(leftFaces) / double(rest == 0 ? 1u : rest);
        if (std::abs(1.0 - bestRatio) >= std::abs(1.0 - ratio)) {
            bestRatio = ratio;
            best = k;
        }
    }
    std::uint32_t split = 0;
    for (int k = 1; k <= best; ++k) {
        split += binMeshlets[k];
    }
    const float pivot = thresholds[best];
    std::uint32_t i = start;
    std::uint32_t j = start + count - 1;
    while (i < j) {
        if (boundsOf(meshlets[i]).getCenter()[axis] < pivot) {
            ++i;
        } else {
            std::swap(meshlets[i], meshlets[j]);
            --j;
        }
    }
    std::vector<std::uint32_t> result;
    if (split > 0) {
        result = splitInHalf(meshlets, start, split, depth - 1);
    }
    if (split != count) {
        const auto right = splitInHalf(meshlets, start + split, count - split, depth - 1);
        result.insert(result.end(), right.begin(), right.end());
    }
    return result;
}

template <typename T>
void splitIntoBatches(std::vector<T>& meshlets, int blasCount, MeshletBatching::Layout& layout)
{
    using Batching = MeshletBatching;
    const auto depth = static_cast<std::uint32_t>(std::floor(std::log2(double(std::max(blasCount, 1)))));
    layout.batchFaceCounts.clear();
    std::uint32_t start = 0;
    for (const Batching::GeometryType type : {Batching::Opaque, Batching::Alpha, Batching::Water}) {
        std::vector<std::uint32_t> faces =
            splitInHalf(meshlets, start, layout.meshletCountPerType[type], type == Batching::Water ? 0 : depth);
        faces.erase(std::remove(faces.begin(), faces.end(), 0u), faces.end());
        layout.batchCountPerType[type] = static_cast<std::uint32_t>(faces.size());
        layout.batchFaceCounts.insert(layout.batchFaceCounts.end(), faces.begin(), faces.end());
        start += layout.meshletCountPerType[type];
    }
}

} // namespace

bool MeshletBatching::SkipGeometryType(GeometryType type, rhi::DrawType drawType) noexcept
{
    switch (type) {
    case Opaque:
        return drawType == rhi::DrawType::TRANSPARENT_DRAW || drawType == rhi::DrawType::WATER_DRAW;
    case Alpha:
        return drawType != rhi::DrawType::TRANSPARENT_DRAW;
    case Water:
        return drawType != rhi::DrawType::WATER_DRAW;
    }
    return false;
}

bool MeshletBatching::isMeshletOfGeometryType(std::uint64_t index, GeometryType type,
                                              const std::array<std::uint32_t, GEOMETRY_TYPE_COUNT>& ends) noexcept
{
    if (type != Opaque && index < ends[type - 1]) {
        return false;
    }
    return index < ends[type];
}

void MeshletBatching::preprocessMeshletsInternal(const CVarRegistry& registry,
                                                 std::vector<BvhMeshletInstance>& meshlets, Layout& layout)
{
    sortMeshletsPerGeometryType(meshlets, layout);
    if (registry.r_rtNumBlases.value > 0) {
        splitMeshletsIntoBatches(meshlets, registry.r_rtNumBlases.value, layout);
    }
}

void MeshletBatching::sortMeshletsPerGeometryType(std::vector<BvhMeshletInstance>& meshlets, Layout& layout)
{
    sortPerGeometryType(meshlets, layout);
}

void MeshletBatching::sortMeshletsPerGeometryType(std::vector<Item>& items, Layout& layout)
{
    sortPerGeometryType(items, layout);
}

void MeshletBatching::splitMeshletsIntoBatches(std::vector<BvhMeshletInstance>& meshlets, int blasCount, Layout& layout)
{
    splitIntoBatches(meshlets, blasCount, layout);
}

void MeshletBatching::splitMeshletsIntoBatches(std::vector<Item>& items, int blasCount, Layout& layout)
{
    splitIntoBatches(items, blasCount, layout);
}

std::vector<std::uint32_t> MeshletBatching::spatiallySplitMeshletsInHalf(std::vector<BvhMeshletInstance>& meshlets,
                                                                         std::uint32_t start, std::uint32_t count,
                                                                         std::uint32_t depth)
{
    return splitInHalf(meshlets, start, count, depth);
}

std::vector<std::uint32_t> MeshletBatching::spatiallySplitMeshletsInHalf(std::vector<Item>& items, std::uint32_t start,
                                                                         std::uint32_t count, std::uint32_t depth)
{
    return splitInHalf(items, start, count, depth);
}

std::uint32_t MeshletBatching::facesPerBlas(float gpuTimeBudget, const std::vector<double>& msPerFaceSamples) noexcept
{
    const double perFace =
        msPerFaceSamples.size() >= 3
            ? std::accumulate(msPerFaceSamples.begin(), msPerFaceSamples.end(), 0.0) / double(msPerFaceSamples.size())
            : 1e-5;
    const double budget = double(gpuTimeBudget) * 0.5;
    const double faces = perFace > 0.0 ? std::floor(budget / perFace) : 1e6;
    if (!(faces > 2500.0)) {
        return 2500;
    }
    return faces > 1e6 ? 1000000u : static_cast<std::uint32_t>(faces);
}

std::vector<std::uint32_t> MeshletBatching::automaticBatches(const Layout& layout, std::uint32_t facesPerBlas,
                                                             bool hasOwnModels)
{
    const std::uint32_t e = std::max(facesPerBlas, 1u);
    std::array<std::uint32_t, GEOMETRY_TYPE_COUNT> perType{};
    std::uint32_t count = 0;
    for (std::size_t t = 0; t < GEOMETRY_TYPE_COUNT; ++t) {
        perType[t] = ceilDiv(layout.faceCountPerType[t], e);
        count += perType[t];
    }
    if (count == 0 && !hasOwnModels) {
        count = 1;
    }
    const std::uint32_t opaqueEnd = layout.faceCountPerType[Opaque];
    const std::uint32_t alphaEnd = opaqueEnd + layout.faceCountPerType[Alpha];
    const std::uint32_t allEnd = alphaEnd + layout.faceCountPerType[Water];
    std::vector<std::uint32_t> batches;
    std::uint32_t cursor = 0;
    for (std::uint32_t j = 0; j < count; ++j) {
        const std::uint32_t limit =
            j < perType[Opaque] ? opaqueEnd : (j < perType[Opaque] + perType[Alpha] ? alphaEnd : allEnd);
        const std::uint32_t faces = std::min(e, limit > cursor ? limit - cursor : 0u);
        batches.push_back(faces);
        cursor += faces;
    }
    return batches;
}

} // namespace vistrel::renderer::rl::bvh
