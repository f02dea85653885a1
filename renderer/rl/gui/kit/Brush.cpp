#include "rl/gui/kit/Brush.h"

#include <array>
#include <cctype>
#include <string>

namespace Noesis {

const TypeClass* SolidColorBrush::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<SolidColorBrush>("SolidColorBrush", BaseComponent::StaticGetClassType())
                                       .Prop("Color", &SolidColorBrush::GetColor, &SolidColorBrush::SetColor)
                                       .Build();
    return type;
}

std::optional<Color> ParseColor(std::string_view text)
{
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr std::array<Named, 9> named{{
        {"Transparent", {0, 0, 0, 0}},
        {"White", {1, 1, 1, 1}},
        {"Black", {0, 0, 0, 1}},
        {"Red", {1, 0, 0, 1}},
        {"Green", {0, 0.5f, 0, 1}},
        {"Blue", {0, 0, 1, 1}},
        {"Gray", {0.5f, 0.5f, 0.5f, 1}},
        {"Orange", {1, 0.647f, 0, 1}},
        {"Yellow", {1, 1, 0, 1}},
    }};
    for (const Named& entry : named) {
        if (entry.name == text) {
            return entry.color;
        }
    }
    if (text.size() < 2 || text[0] != '#') {
        return std::nullopt;
    }
    std::string digits(text.substr(1));
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    if (digits.size() == 3) {
        digits = std::string("FF") + digits[0] + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    } else if (digits.size() == 6) {
        digits = "FF" + digits;
    } else if (digits.size() != 8) {
        return std::nullopt;
    }
    const auto channel = [&digits](size_t i) { return float(std::stoul(digits.substr(i, 2), nullptr, 16)) / 255.0f; };
    return Color{channel(2), channel(4), channel(6), channel(0)};
}

} // namespace Noesis
