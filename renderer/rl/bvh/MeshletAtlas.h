#pragma once

// Our own chart unwrapping and packing of one triangle mesh into a lightmap tile. Triangles are
// grown into charts across shared edges while their normals stay within 30 degrees of the chart's
// first triangle and their projection onto its plane neither flips nor overlaps the chart so far
// (at most 256 triangles per chart); each chart is projected flat, and the charts' rectangles are
// packed in shelves at one common scale that fills about half of `resolution` squared, with
// `padding` texels around each and no chart wider than `maxChartSize` texels. Vertices on chart
// borders are split. The output's texel coordinates divided by its width and height lie in
// [0, 1], and no two output triangles overlap.
//
// A plain function object: no state, any thread (the message function runs on the caller's).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer::rl::bvh {

class MeshletAtlas {
public:
    struct Options {
        std::uint32_t resolution = 1024;
        std::uint32_t padding = 2;
        std::uint32_t maxChartSize = 1024;
        // Messages of the unwrapping, one line each, when set: what went wrong (a refused mesh,
        // charts shrunk to fit the tile) and, with `verbose`, the charts made of every mesh.
        std::function<void(const std::string&)> print;
        bool verbose = false;
    };

    struct Result {
        // Per output vertex: the input vertex it comes from, and its position in texels.
        std::vector<std::uint32_t> xref;
        std::vector<glm::vec2> texels;
        std::vector<std::uint32_t> indices;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t chartCount = 0;
    };

    // False (result untouched) when the index list is no triangle list over the positions.
    static bool generate(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices,
                         const Options& options, Result& result);

    // Whether the two 2D triangles share interior area (touching edges and corners do not count).
    static bool trianglesOverlap(const glm::vec2 a[3], const glm::vec2 b[3], float epsilon) noexcept;
};

} // namespace vistrel::renderer::rl::bvh
