#pragma once

namespace Vistrel {

// Three doubles; all 0 by default.
struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr Vector3() = default;
    constexpr Vector3(double x_, double y_, double z_)
        : x(x_)
        , y(y_)
        , z(z_)
    {
    }

    // Exact comparison of every field.
    constexpr bool operator==(Vector3 const&) const = default;
};

} // namespace Vistrel
