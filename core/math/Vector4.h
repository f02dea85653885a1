#pragma once

namespace Vistrel {

// Four doubles; all 0 by default.
struct Vector4 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    constexpr Vector4() = default;
    constexpr Vector4(double x_, double y_, double z_, double w_)
        : x(x_)
        , y(y_)
        , z(z_)
        , w(w_)
    {
    }

    // Exact comparison of every field.
    constexpr bool operator==(Vector4 const&) const = default;
};

} // namespace Vistrel
