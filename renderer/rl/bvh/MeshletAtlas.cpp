/*
 * Cuts a triangle mesh into nearly flat charts and lays them out without overlap in a square tile,
 * giving each output vertex a texel position. Faces are first indexed by edge, then gathered into
 * charts that are projected onto the plane of their first face, then packed as rectangles at one
 * common scale, and finally written out as a new mesh. The charts carry the state between the
 * steps: growing fills their faces, projections and bounds, packing adds their origins, and the
 * output step combines these with the final scale. Input that is no valid triangle list is refused
 * before any of this.
 */
#include "rl/bvh/MeshletAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <unordered_map>
#include <utility>

#include <glm/geometric.hpp>

namespace vistrel::renderer::rl::bvh {

namespace {

// Cosine of 30 degrees, compared with the dot product of two unit normals.
constexpr float CHART_NORMAL_COS = 0.8660254f;
// Each candidate is tested against all faces already in the chart, so the cost grows with the
// square of the chart size; this bounds it.
constexpr std::size_t CHART_FACE_LIMIT = 256;

struct Chart {
    glm::vec3 u{1, 0, 0};
    glm::vec3 v{0, 1, 0};
    std::vector<std::uint32_t> faces;
    // Projected corners of each face, in face order.
    std::vector<std::array<glm::vec2, 3>> projected;
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{-std::numeric_limits<float>::max()};
    // Packed place in texels: rectangle origin (padding included) and scale.
    glm::vec2 origin{0.0f};
};

float cross2(const glm::vec2& a, const glm::vec2& b) noexcept
{
    return a.x * b.y - a.y * b.x;
}

// Expects a unit normal. The helper axis is switched when the normal lies close to x, since the
// cross product of near-parallel vectors is too short to normalise well. u, v and normal form a
// right-handed set, so a face seen from its front projects with positive area: normal (0, 0, 1)
// gives u (0, -1, 0) and v (1, 0, 0).
void basisOf(const glm::vec3& normal, glm::vec3& u, glm::vec3& v) noexcept
{
    const glm::vec3 helper = std::abs(normal.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    u = glm::normalize(glm::cross(helper, normal));
    v = glm::cross(normal, u);
}

// Shelf packing of the charts' rectangles at the scale; the used width and height, or a height
// above the resolution when they do not fit.
glm::uvec2 pack(std::vector<Chart>& charts, const std::vector<std::size_t>& order, float scale, std::uint32_t padding,
                std::uint32_t resolution)
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t shelf = 0;
    std::uint32_t width = 0;
    for (const std::size_t c : order) {
        Chart& chart = charts[c];
        const glm::vec2 size = (chart.max - chart.min) * scale;
        // A chart 10.2 texels wide with padding 2 takes 11 + 4 = 15. The minimum of 1 gives charts
        // without width a texel of their own.
        const std::uint32_t w = std::max(1u, std::uint32_t(std::ceil(size.x))) + 2 * padding;
        const std::uint32_t h = std::max(1u, std::uint32_t(std::ceil(size.y))) + 2 * padding;
        // A rectangle wider than the tile goes at the start of a shelf anyway; without the x > 0
        // test it would open a new shelf below an empty one.
        if (x + w > resolution && x > 0) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        chart.origin = glm::vec2(float(x + padding), float(y + padding));
        x += w;
        shelf = std::max(shelf, h);
        width = std::max(width, x);
    }
    return {width, y + shelf};
}

// ---- The steps of generate -------------------------------------------------------------------------

bool isTriangleList(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices)
{
    // An empty index list passes and later yields no charts and a 1 x 1 result.
    return indices.size() % 3 == 0
           && std::none_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i >= positions.size(); });
}

// The mesh's triangles with what the charts are grown from: each face's unit normal (zero for a
// face without area), the faces on each edge, and the overlap tolerance at the mesh's scale.
struct Faces {
    // Only references are kept, so both vectors must outlive the object.
    Faces(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices)
        : positions(positions)
        , indices(indices)
    {
    }

    const std::vector<glm::vec3>& positions;
    const std::vector<std::uint32_t>& indices;
    std::size_t count = 0;
    std::vector<glm::vec3> normals;
    // Faces by shared edge (vertex index pairs).
    std::multimap<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> edgeFaces;
    float epsilon = 0.0f;

    const glm::vec3& corner(std::uint32_t face, int k) const { return positions[indices[3 * face + k]]; }
    std::pair<std::uint32_t, std::uint32_t> edge(std::uint32_t face, int e) const
    {
        // Ordering the two ends gives neighbouring faces the same key though they run along the
        // edge in opposite directions: 7 to 3 and 3 to 7 both become (3, 7). Vertices that share a
        // position but not an index do not connect.
        return std::minmax(indices[3 * face + e], indices[3 * face + (e + 1) % 3]);
    }
};

Faces facesOf(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices)
{
    Faces faces(positions, indices);
    faces.count = indices.size() / 3;
    faces.normals.resize(faces.count);
    float extent = 0.0f;
    for (std::uint32_t f = 0; f < faces.count; ++f) {
        const glm::vec3& p0 = faces.corner(f, 0);
        const glm::vec3 c = glm::cross(faces.corner(f, 1) - p0, faces.corner(f, 2) - p0);
        const float length = glm::length(c);
        faces.normals[f] = length > 0.0f ? c / length : glm::vec3(0.0f);
        for (int k = 0; k < 3; ++k) {
            extent = std::max(extent, glm::length(faces.corner(f, k) - p0));
            faces.edgeFaces.emplace(faces.edge(f, k), f);
        }
    }
    // The tolerance follows the longest distance from a face's first corner to its other two: 2
    // units give 0.00002. The lower bound keeps it above zero when every face has collapsed to a
    // point.
    faces.epsilon = std::max(extent, 1e-20f) * 1e-5f;
    return faces;
}

// Takes face `f` into the chart when it is the chart's first, or when it faces within the chart's
// angle of its first face, keeps its winding in the chart's plane and overlaps none of its faces.
bool acceptIntoChart(Chart& chart, const Faces& faces, std::uint32_t f, const glm::vec3& normal)
{
    std::array<glm::vec2, 3> corners;
    for (int k = 0; k < 3; ++k) {
        const glm::vec3& p = faces.corner(f, k);
        corners[k] = glm::vec2(glm::dot(p, chart.u), glm::dot(p, chart.v));
    }
    // The first face skips the tests, so a seed is always taken, even one without area. Later
    // faces are measured against the seed's normal and not their neighbour's, so a chart cannot
    // bend further with each step. A zero normal has dot product 0 and is refused here.
    if (!chart.faces.empty()) {
        if (glm::dot(faces.normals[f], normal) < CHART_NORMAL_COS
            || cross2(corners[1] - corners[0], corners[2] - corners[0]) <= 0.0f) {
            return false;
        }
        for (const auto& other : chart.projected) {
            if (MeshletAtlas::trianglesOverlap(corners.data(), other.data(), faces.epsilon)) {
                return false;
            }
        }
    }
    chart.faces.push_back(f);
    chart.projected.push_back(corners);
    for (const glm::vec2& c : corners) {
        chart.min = glm::min(chart.min, c);
        chart.max = glm::max(chart.max, c);
    }
    return true;
}

// Every face in one chart: each chart starts at the first face no chart holds and grows
// breadth-first over shared edges; a face refused by one chart may start or join a later one.
std::vector<Chart> growCharts(const Faces& faces)
{
    std::vector<Chart> charts;
    std::vector<bool> charted(faces.count, false);
    const auto accept = [&](Chart& chart, std::uint32_t f, const glm::vec3& normal) {
        if (acceptIntoChart(chart, faces, f, normal)) {
            charted[f] = true;
        }
    };
    for (std::uint32_t seed = 0; seed < faces.count; ++seed) {
        if (charted[seed]) {
            continue;
        }
        Chart chart;
        const glm::vec3 normal = faces.normals[seed];
        // A face without area has no plane to grow in. It keeps the default axes and stays alone
        // in its chart.
        const bool flat = glm::dot(normal, normal) > 0.0f;
        if (flat) {
            basisOf(normal, chart.u, chart.v);
        }
        accept(chart, seed, normal);
        // The face list doubles as the breadth-first queue: accept appends while next moves along
        // it. The limit is checked in all three loops because each accepted face can be the one
        // that reaches it.
        for (std::size_t next = 0; flat && next < chart.faces.size() && chart.faces.size() < CHART_FACE_LIMIT; ++next) {
            const std::uint32_t f = chart.faces[next];
            for (int e = 0; e < 3 && chart.faces.size() < CHART_FACE_LIMIT; ++e) {
                const auto [first, last] = faces.edgeFaces.equal_range(faces.edge(f, e));
                for (auto it = first; it != last && chart.faces.size() < CHART_FACE_LIMIT; ++it) {
                    if (!charted[it->second]) {
                        accept(chart, it->second, normal);
                    }
                }
            }
        }
        charts.push_back(std::move(chart));
    }
    return charts;
}

struct Packing {
    float scale = 1.0f;
    glm::uvec2 used{0};
};

// One common scale for every chart: about half the tile's area, no chart beyond the largest
// chart size, shrunk until the shelves fit the tile.
Packing packCharts(std::vector<Chart>& charts, const MeshletAtlas::Options& options)
{
    double area = 0.0;
    float longest = 0.0f;
    for (const Chart& chart : charts) {
        const glm::vec2 size = chart.max - chart.min;
        area += double(size.x) * double(size.y);
        longest = std::max({longest, size.x, size.y});
    }
    const float resolution = float(std::max(options.resolution, 1u));
    Packing packing;
    // The area is the sum of the charts' bounding rectangles. A tile of 512 and an area of 8 give
    // sqrt(131072 / 8) = 128 texels per unit.
    packing.scale = area > 0.0 ? float(std::sqrt(0.5 * double(resolution) * double(resolution) / area)) : 1.0f;
    // Padding counts towards a chart's size limit: a maximum of 128 with padding 2 leaves 124
    // texels, so a longest side of 4 units caps the scale at 31. The floor of 1 below keeps the
    // scale positive when padding uses up the limit.
    const float largest = float(std::min(options.maxChartSize, options.resolution)) - float(2 * options.padding);
    if (longest > 0.0f) {
        packing.scale = std::min(packing.scale, std::max(largest, 1.0f) / longest);
    }
    std::vector<std::size_t> order(charts.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first, so the first chart on a shelf sets its height and the later ones waste little
    // of it.
    std::sort(order.begin(), order.end(), [&charts](std::size_t a, std::size_t b) {
        return charts[a].max.y - charts[a].min.y > charts[b].max.y - charts[b].min.y;
    });
    packing.used = pack(charts, order, packing.scale, options.padding, options.resolution);
    int attempts = 0;
    // Each try cuts the scaled area to 81 percent, but padding and the one-texel minimum do not
    // shrink, so the number of tries is bounded. Every try rewrites the chart origins, which keeps
    // them matched to the final scale.
    for (; attempts < 64 && packing.used.y > options.resolution; ++attempts) {
        packing.scale *= 0.9f;
        packing.used = pack(charts, order, packing.scale, options.padding, options.resolution);
    }
    if (options.print && attempts > 0) {
        options.print("Charts shrunk " + std::to_string(attempts) + " times to fit the tile of "
                      + std::to_string(options.resolution) + " texels");
    }
    return packing;
}

// The output mesh: each chart's vertices apart (split at chart borders), at their packed texels.
MeshletAtlas::Result emit(const std::vector<Chart>& charts, const Packing& packing,
                          const std::vector<std::uint32_t>& indices)
{
    MeshletAtlas::Result out;
    out.width = std::max(packing.used.x, 1u);
    out.height = std::max(packing.used.y, 1u);
    out.chartCount = static_cast<std::uint32_t>(charts.size());
    out.indices.resize(indices.size());
    for (const Chart& chart : charts) {
        // The map is new for each chart: a vertex used by two charts is emitted twice, while faces
        // within one chart share it. One projection is enough there, since the chart's axes are
        // the same for all its faces.
        std::unordered_map<std::uint32_t, std::uint32_t> vertexOf;
        for (std::size_t i = 0; i < chart.faces.size(); ++i) {
            const std::uint32_t f = chart.faces[i];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t source = indices[3 * f + k];
                auto [entry, added] = vertexOf.emplace(source, std::uint32_t(out.xref.size()));
                if (added) {
                    out.xref.push_back(source);
                    // With origin 12, minimum 1.5 and scale 31, a projected 3.5 lands on texel 12
                    // + 2 * 31 = 74.
                    const glm::vec2 texel = chart.origin + (chart.projected[i][k] - chart.min) * packing.scale;
                    out.texels.push_back(
                        glm::clamp(texel, glm::vec2(0.0f), glm::vec2(float(out.width), float(out.height))));
                }
                // Written at the face's original place, so face f of the input is still face f of
                // the output whichever chart holds it.
                out.indices[3 * f + k] = entry->second;
            }
        }
    }
    return out;
}

} // namespace

// Separating axis test: two triangles are apart when their projections onto the perpendicular of
// some edge do not overlap. The edges of both have to be tried, hence the two calls at the end.
bool MeshletAtlas::trianglesOverlap(const glm::vec2 a[3], const glm::vec2 b[3], float epsilon) noexcept
{
    const auto separated = [epsilon](const glm::vec2 p[3], const glm::vec2 q[3]) {
        for (int e = 0; e < 3; ++e) {
            const glm::vec2 edge = p[(e + 1) % 3] - p[e];
            const glm::vec2 axis(-edge.y, edge.x);
            // A zero axis would project everything to 0 and make the triangles look separated.
            if (glm::dot(axis, axis) == 0.0f) {
                continue;
            }
            float pMin = std::numeric_limits<float>::max();
            float pMax = -pMin;
            float qMin = pMin;
            float qMax = -pMin;
            for (int k = 0; k < 3; ++k) {
                pMin = std::min(pMin, glm::dot(axis, p[k]));
                pMax = std::max(pMax, glm::dot(axis, p[k]));
                qMin = std::min(qMin, glm::dot(axis, q[k]));
                qMax = std::max(qMax, glm::dot(axis, q[k]));
            }
            // The axis is not normalised, so projections are stretched by its length and the
            // tolerance must be too. It lets neighbours that share an edge count as separated
            // despite rounding.
            const float tolerance = epsilon * std::sqrt(glm::dot(axis, axis));
            if (pMax <= qMin + tolerance || qMax <= pMin + tolerance) {
                return true;
            }
        }
        return false;
    };
    // A triangle without area covers nothing.
    if (std::abs(cross2(a[1] - a[0], a[2] - a[0])) <= epsilon * epsilon
        || std::abs(cross2(b[1] - b[0], b[2] - b[0])) <= epsilon * epsilon) {
        return false;
    }
    return !separated(a, b) && !separated(b, a);
}

bool MeshletAtlas::generate(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                            const Options& options, Result& result)
{
    if (!isTriangleList(positions, indices)) {
        if (options.print) {
            options.print("Mesh refused: " + std::to_string(indices.size()) + " indices are no triangle list over "
                          + std::to_string(positions.size()) + " vertices");
        }
        // The caller's result is left untouched on refusal.
        return false;
    }
    const Faces faces = facesOf(positions, indices);
    // Not const because packing stores each chart's origin in it, which emit then reads.
    std::vector<Chart> charts = growCharts(faces);
    const Packing packing = packCharts(charts, options);
    if (options.print && options.verbose) {
        options.print(std::to_string(faces.count) + " triangles in " + std::to_string(charts.size()) + " charts, "
                      + std::to_string(packing.used.x) + " x " + std::to_string(packing.used.y) + " texels");
    }
    result = emit(charts, packing, indices);
    return true;
}

} // namespace vistrel::renderer::rl::bvh
