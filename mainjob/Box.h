#pragma once

// An axis-aligned box of the sample scene, the shape through which the checker decides what the
// camera sees and what the sun lights.

#include "Vec3.h"

#include <algorithm>
#include <limits>

namespace vistrel::mainjob {

struct Box {
    Vec3 low, high;

    // True when the ray from origin along direction meets the box at a distance in (0, maxDistance).
    bool hit(Vec3 const& origin, Vec3 const& direction,
             double maxDistance = std::numeric_limits<double>::infinity()) const
    {
        double nearest = 0.0;
        double farthest = maxDistance;
        double const o[3] = {origin.x, origin.y, origin.z};
        double const d[3] = {direction.x, direction.y, direction.z};
        double const lo[3] = {low.x, low.y, low.z};
        double const hi[3] = {high.x, high.y, high.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(d[axis]) < 1e-12) {
                if (o[axis] < lo[axis] || o[axis] > hi[axis]) {
                    return false;
                }
                continue;
            }
            double t0 = (lo[axis] - o[axis]) / d[axis];
            double t1 = (hi[axis] - o[axis]) / d[axis];
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            nearest = std::max(nearest, t0);
            farthest = std::min(farthest, t1);
            if (nearest > farthest) {
                return false;
            }
        }
        return true;
    }

    bool contains(Vec3 const& p) const
    {
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z && p.z <= high.z;
    }
};

} // namespace vistrel::mainjob
