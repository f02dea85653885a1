#pragma once

// A paint: the layer draws solid colours only.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/kit/Types.h"

#include <optional>
#include <string_view>

namespace Noesis {

class SolidColorBrush : public BaseComponent {
    NS_DECLARE_REFLECTION(SolidColorBrush)
public:
    SolidColorBrush() = default;
    explicit SolidColorBrush(const Color& color)
        : m_color(color)
    {
    }
    const Color& GetColor() const noexcept { return m_color; }
    void SetColor(Color color) noexcept { m_color = color; }

private:
    Color m_color;
};

// "#RRGGBB", "#AARRGGBB", "#RGB" or a named colour (Transparent, White, Black, Red, Green, Blue,
// Gray, Orange, Yellow); nothing for any other text.
std::optional<Color> ParseColor(std::string_view text);

} // namespace Noesis
