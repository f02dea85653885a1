#pragma once

// The small value types of the XAML layer: points, sizes, rectangles, thicknesses, colours, and
// the enumerations of layout and visibility (numbered as XAML documents and view models expect).

#include <cstdint>
#include <limits>

namespace Noesis {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    Point() = default;
    Point(float x, float y)
        : x(x)
        , y(y)
    {
    }
};

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool Contains(const Point& p) const noexcept { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const noexcept = default;
};

struct Thickness {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const Thickness&) const noexcept = default;
};

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    bool operator==(const Color&) const noexcept = default;
};

enum class Visibility : int32_t { Collapsed = 0, Hidden = 1, Visible = 2 };
enum class HorizontalAlignment : int32_t { Left = 0, Center = 1, Right = 2, Stretch = 3 };
enum class VerticalAlignment : int32_t { Top = 0, Center = 1, Bottom = 2, Stretch = 3 };
enum class Orientation : int32_t { Horizontal = 0, Vertical = 1 };
enum class Stretch : int32_t { None = 0, Fill = 1, Uniform = 2, UniformToFill = 3 };
enum class TextAlignment : int32_t { Left = 0, Right = 1, Center = 2 };
enum class MouseButton : int32_t { Left = 0, Right = 1, Middle = 2 };

constexpr float Auto = std::numeric_limits<float>::quiet_NaN();

} // namespace Noesis
