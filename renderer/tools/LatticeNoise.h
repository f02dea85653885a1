#pragma once

// Smooth value noise for the pictures the build draws: a hash of the lattice's corners, blended
// with a smoothstep inside each cell.

#include <cmath>
#include <cstdint>

namespace vistrel::tools {

// A hash of whole numbers into [0, 1).
inline double latticeHash(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xffffffu) / double(0x1000000);
}

// Noise on a lattice of cellsX x cellsY cells over u and v in [0, 1): it wraps across u (the left
// and right edges meet) and, with wrapV, across v too.
inline double latticeNoise(double u, double v, int cellsX, int cellsY, int seed, bool wrapV)
{
    const double x = u * cellsX;
    const double y = v * cellsY;
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    const auto at = [&](int i, int j) {
        const int row = wrapV ? ((y0 + j) % cellsY + cellsY) % cellsY : y0 + j;
        return latticeHash(((x0 + i) % cellsX + cellsX) % cellsX, row, seed);
    };
    const double sx = fx * fx * (3.0 - 2.0 * fx);
    const double sy = fy * fy * (3.0 - 2.0 * fy);
    const double top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    const double bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

} // namespace vistrel::tools
