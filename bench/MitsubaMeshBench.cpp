// The Mitsuba mesh writer's block of one 200k-triangle range (built and compressed) beside
// compressing the same bytes with zlib alone at its default level (the floor: every block is
// at least compressed once). Both report triangles per second; the goal is at least 1 M/s.

#include "capture/mitsuba/MitsubaExport.h"

#include "foundation/math/PackedUnitVec3.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using vistrel::renderer::capture::MitsubaExport;

// Vertices along one side: 317 x 317 = 100,489 vertices and 316 x 316 x 2 = 199,712 triangles, so
// 599,136 indices.
constexpr std::uint32_t GRID = 317; // (GRID - 1)^2 x 2 triangles, about 200k

struct Grid {
    std::vector<glm::vec3> positions;
    std::vector<PackedUnitVec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
};

const Grid& grid()
{
    // Built on the first call and shared afterwards. Both benchmarks reach it before their timed
    // loops, so making the mesh is not measured.
    static const Grid g = [] {
        Grid out;
        for (std::uint32_t y = 0; y < GRID; ++y) {
            for (std::uint32_t x = 0; x < GRID; ++x) {
                const float h = std::sin(static_cast<float>(x) * 0.1f) * std::cos(static_cast<float>(y) * 0.1f);
                out.positions.emplace_back(static_cast<float>(x), h, static_cast<float>(y));
                out.normals.emplace_back(glm::vec3(-h, 1.0f, h * 0.5f));
                out.uvs.emplace_back(static_cast<float>(x) / GRID, static_cast<float>(y) / GRID);
            }
        }
        for (std::uint32_t y = 0; y + 1 < GRID; ++y) {
            for (std::uint32_t x = 0; x + 1 < GRID; ++x) {
                // Vertices are stored row by row. For x = 0, y = 0 the triangles are (0, 1, 317)
                // and (1, 318, 317): same winding, sharing the edge from 1 to 317. The loops stop
                // one short because the last row and column start no cell.
                const std::uint32_t a = y * GRID + x;
                out.indices.insert(out.indices.end(), {a, a + 1, a + GRID, a + 1, a + GRID + 1, a + GRID});
            }
        }
        return out;
    }();
    return g;
}

std::vector<std::uint8_t> block()
{
    const Grid& g = grid();
    return MitsubaExport::buildSerializedBlock("bench_mesh0_0", g.positions, g.normals, g.uvs, g.indices, 0,
                                               static_cast<std::uint32_t>(g.indices.size()));
}

void MitsubaMeshBlock(benchmark::State& state)
{
    const Grid& g = grid();
    for (auto _ : state) {
        // Calling block() inside the loop times the building of the bytes together with their
        // compression.
        const std::vector<std::uint8_t> compressed = MitsubaExport::compressSerializedData(block());
        benchmark::DoNotOptimize(compressed.data());
    }
    state.counters["triangles_per_s"] =
        benchmark::Counter(static_cast<double>(g.indices.size() / 3), benchmark::Counter::kIsIterationInvariantRate);
}

void ZlibAloneFloor(benchmark::State& state)
{
    // Built once before the loop, so only the compression is timed here.
    const std::vector<std::uint8_t> bytes = block();
    // The worst-case compressed size, so the output fits even if the bytes do not shrink.
    std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(bytes.size())));
    for (auto _ : state) {
        // compress() reads this as the room available and overwrites it with the length written,
        // so it has to be set again on each pass.
        uLongf size = static_cast<uLongf>(out.size());
        compress(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["triangles_per_s"] = benchmark::Counter(static_cast<double>(grid().indices.size() / 3),
                                                           benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(MitsubaMeshBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibAloneFloor)->Unit(benchmark::kMillisecond);

} // namespace
