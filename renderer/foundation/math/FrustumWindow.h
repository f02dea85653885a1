#pragma once

// The extent of a projection at its near plane, in view-space units (double precision):
// x from left to right, y from bottom to top.
struct FrustumWindow {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;

    bool operator==(const FrustumWindow&) const = default;
};
