/*
 * Measures meshlets by rasterizing them on the processor. updateModelSurfaceAreas gathers the
 * meshlets still without an area and shares them out among threads through an atomic index; for
 * each meshlet ViewProjection sets up three views, CoveredPixels counts the covered pixel centres,
 * and PixelArea turns the summed count into an area. The views are framed by the model's box
 * rather than the meshlet's, so the meshlets of one model share one pixel size. The result is
 * stored on the meshlet, where a value of 0 or more keeps later calls from measuring it again.
 */
#include "rl/gi/ProjectedSurfaceAreaEstimator.h"

#include "rl/bvh/BvhMeshlet.h"

#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "foundation/progress/IProgressReport.h"
#include "foundation/threading/RunOnThreads.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace vistrel::renderer::rl::gi {

namespace {

bool hasInstance(const world::ModelData& model)
{
    return !model.getLinkedEntites().empty();
}

// Twice the signed area of the triangle (a, b, p): positive where p lies left of a towards b.
float edge(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) noexcept
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Whether a pixel centre exactly on the edge from a to b (of a triangle turning left) belongs to
// the triangle: to one of two triangles that share the edge, never to both.
bool ownsCentresOn(const glm::vec2& a, const glm::vec2& b) noexcept
{
    // A neighbour that shares the edge runs along it the other way, so swapping a and b flips the
    // answer and exactly one of the two owns the centre. From (0, 1) to (0, 0) owns; from (0, 0)
    // to (0, 1) does not.
    return a.y > b.y || (a.y == b.y && a.x < b.x);
}

} // namespace

ProjectedSurfaceAreaEstimator::ProjectedSurfaceAreaEstimator(const rhi::GPUResourceAllocatorPtr& allocator)
    : rhi::GPUResourceAllocatorUser("ProjectedSurfaceAreaEstimator", allocator, 0,
                                    rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
{
}

ProjectedSurfaceAreaEstimator::~ProjectedSurfaceAreaEstimator() = default;

float ProjectedSurfaceAreaEstimator::PixelArea(float largest) noexcept
{
    // The view is `largest` wide and high, so a largest edge of 2 gives 4 / 1048576 a pixel.
    return largest * largest * (1.0f / float(TargetSize * TargetSize));
}

glm::mat4 ProjectedSurfaceAreaEstimator::ViewProjection(int view, const glm::vec3& centre, float largest) noexcept
{
    static const std::array<glm::vec3, 3> directions{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    // The up vector must not be parallel to the view direction, so the view along y takes z as its
    // up.
    static const std::array<glm::vec3, 3> ups{glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)};
    const float h = 0.5f * largest;
    // The box reaches at most h from its centre on each axis, so near and far at -h and h keep it
    // whole although the eye sits in its centre.
    const glm::mat4 projection = util::math::OrthoProjection(-h, h, -h, h, glm::vec2(-h, h));
    const auto k = static_cast<size_t>(std::clamp(view, 0, 2));
    return projection * glm::lookAtRH(centre, centre + directions[k], ups[k]);
}

// Allocates nothing; it only lets updateModelSurfaceAreas leave early when there is no geometry.
bool ProjectedSurfaceAreaEstimator::initBuffers(const Models& models)
{
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (model && !model->getIndexCollectors().empty() && !model->getMeshlets().empty()) {
            return true;
        }
    }
    return false;
}

uint32_t ProjectedSurfaceAreaEstimator::CoveredPixels(const bvh::BvhMeshlet& meshlet, const glm::mat4& viewProjection,
                                                      std::vector<glm::vec2>& pixels, std::vector<uint8_t>& covered)
{
    const auto size = float(TargetSize);
    pixels.resize(meshlet.vertices.size());
    // The bounds start inside out, so a meshlet without vertices leaves an empty pixel range and
    // returns 0 below.
    glm::vec2 low(size);
    glm::vec2 high(0.0f);
    for (size_t k = 0; k < meshlet.vertices.size(); ++k) {
        const glm::vec4 clip = viewProjection * glm::vec4(meshlet.vertices[k].position, 1.0f);
        // Orthographic: w is 1. Pixel rows follow the normalised y upwards, as a viewport maps it.
        pixels[k] = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * size;
        low = glm::min(low, pixels[k]);
        high = glm::max(high, pixels[k]);
    }
    // The pixels whose centres the triangles can cover, inside the target.
    const glm::ivec2 first = glm::clamp(glm::ivec2(glm::floor(low - 0.5f)), glm::ivec2(0), glm::ivec2(TargetSize));
    // `last` is exclusive. A span from 10.2 to 12.8 gives pixels 9 to 13, one spare on either side
    // of the centres 10.5, 11.5 and 12.5 that lie in it; the edge tests drop the spare ones.
    const glm::ivec2 last = glm::clamp(glm::ivec2(glm::ceil(high - 0.5f)) + 1, glm::ivec2(0), glm::ivec2(TargetSize));
    if (!glm::all(glm::lessThan(first, last))) {
        return 0;
    }
    const glm::ivec2 extent = last - first;
    // One byte for each pixel of the clipped range, zeroed on each call because the caller reuses
    // the vector for other views and meshlets.
    covered.assign(size_t(extent.x) * size_t(extent.y), 0);
    uint32_t count = 0;
    for (size_t i = 0; i + 2 < meshlet.indices.size(); i += 3) {
        const uint32_t ia = meshlet.indices[i], ib = meshlet.indices[i + 1], ic = meshlet.indices[i + 2];
        // A triangle that names a vertex outside the list is left out; the rest still count.
        if (ia >= pixels.size() || ib >= pixels.size() || ic >= pixels.size()) {
            continue;
        }
        glm::vec2 a = pixels[ia], b = pixels[ib], c = pixels[ic];
        const float area = edge(a, b, c);
        // Seen edge-on it covers nothing, as a rasterizer draws it.
        if (!(std::abs(area) > 0.0f)) {
            continue;
        }
        // Turned to wind left, so that inside means positive for all three edges and ownsCentresOn
        // gets the direction it expects.
        if (area < 0.0f) {
            std::swap(b, c);
        }
        const glm::vec2 lo = glm::min(a, glm::min(b, c));
        const glm::vec2 hi = glm::max(a, glm::max(b, c));
        const glm::ivec2 from = glm::max(glm::ivec2(glm::floor(lo - 0.5f)), first);
        const glm::ivec2 to = glm::min(glm::ivec2(glm::ceil(hi - 0.5f)) + 1, last);
        const bool ownsAB = ownsCentresOn(a, b), ownsBC = ownsCentresOn(b, c), ownsCA = ownsCentresOn(c, a);
        // The edge functions of `edge`, their factors that stay the same along a row taken out of
        // the pixel loop (the same products and differences in the same order: the same values).
        const glm::vec2 ab = b - a, bc = c - b, ca = a - c;
        for (int y = from.y; y < to.y; ++y) {
            uint8_t* row = covered.data() + size_t(y - first.y) * size_t(extent.x);
            const float py = float(y) + 0.5f;
            const float rowAB = ab.x * (py - a.y), rowBC = bc.x * (py - b.y), rowCA = ca.x * (py - c.y);
            for (int x = from.x; x < to.x; ++x) {
                const float px = float(x) + 0.5f;
                const float e0 = rowAB - ab.y * (px - a.x);
                if (!(e0 > 0.0f || (e0 == 0.0f && ownsAB))) {
                    continue;
                }
                const float e1 = rowBC - bc.y * (px - b.x);
                if (!(e1 > 0.0f || (e1 == 0.0f && ownsBC))) {
                    continue;
                }
                const float e2 = rowCA - ca.y * (px - c.x);
                // The mark is shared by all triangles of the meshlet, so overlapping faces add a
                // pixel once.
                if ((e2 > 0.0f || (e2 == 0.0f && ownsCA)) && row[x - first.x] == 0) {
                    row[x - first.x] = 1;
                    ++count;
                }
            }
        }
    }
    return count;
}

void ProjectedSurfaceAreaEstimator::updateModelSurfaceAreas(rhi::RenderExecutor& /*executor*/, Models& models,
                                                            IProgressReport* progress)
{
    if (!initBuffers(models)) {
        return;
    }
    struct Task {
        bvh::BvhMeshlet* meshlet;
        glm::vec3 centre;
        float largest;
    };
    std::vector<Task> tasks;
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (!model || !hasInstance(*model)) {
            continue;
        }
        const Aabb& box = model->getAabb();
        for (const std::shared_ptr<bvh::BvhMeshlet>& meshlet : model->getMeshlets()) {
            if (meshlet && meshlet->projectedArea < 0.0f) {
                // The raw pointers rely on the models keeping their meshlets until the threads
                // have finished.
                tasks.push_back({meshlet.get(), box.getCenter(), box.getLargestDimension()});
            }
        }
    }
    // The meshlets apart from each other, on a few threads: each writes only its own meshlets.
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    const auto measure = [&] {
        // Working space of each thread, reused from one meshlet to the next to spare allocations.
        std::vector<glm::vec2> pixels;
        std::vector<uint8_t> covered;
        // The atomic increment hands each index to a single thread; an index past the end stops
        // the loop.
        for (size_t i = next++; i < tasks.size(); i = next++) {
            const Task& task = tasks[i];
            uint32_t fragments = 0;
            for (int view = 0; view < 3; ++view) {
                fragments +=
                    CoveredPixels(*task.meshlet, ViewProjection(view, task.centre, task.largest), pixels, covered);
            }
            // A cube of edge 1 that fills its model's box covers 1048576 pixels in each view,
            // which gives an area of 3. Counts up to 3 x 1048576 are exact in a float.
            task.meshlet->projectedArea = float(fragments) * PixelArea(task.largest);
            ++done;
        }
    };
    vistrel::system::runOnThreads(vistrel::system::helperThreadsFor(tasks.size()), measure);
    if (progress) {
        progress->reportProgress(1.0f);
    }
    PLOG_INFO << "Updated " << done.load() << " meshlet surface areas.";
}

} // namespace vistrel::renderer::rl::gi
