#include "rl/gui/noesis/ValueConverters.h"

#include "rl/gui/kit/Types.h"

#include <cmath>
#include <string>

namespace vistrel::renderer::rl::gui::noesis {

using Noesis::BaseComponent;
using Noesis::Ptr;
namespace Boxing = Noesis::Boxing;

#define VISTREL_CONVERTER_TYPE(Name)                                                                                   \
    const Noesis::TypeClass* Name::StaticGetClassType()                                                                \
    {                                                                                                                  \
        static const Noesis::TypeClass* type =                                                                         \
            Noesis::TypeBuilder<Name>("Vistrel.Ui." #Name, Noesis::BaseValueConverter::StaticGetClassType()).Build();  \
        return type;                                                                                                   \
    }
VISTREL_CONVERTER_TYPE(BooleanToFloatConverter)
VISTREL_CONVERTER_TYPE(InverseBooleanConverter)
VISTREL_CONVERTER_TYPE(InverseBooleanToVisibilityConverter)
VISTREL_CONVERTER_TYPE(LogarithmicConverter)
VISTREL_CONVERTER_TYPE(MultiplyConverter)
VISTREL_CONVERTER_TYPE(RadToDegreeConverter)
VISTREL_CONVERTER_TYPE(RadioButtonCheckedConverter)
VISTREL_CONVERTER_TYPE(TimeToStringConverter)
#undef VISTREL_CONVERTER_TYPE

bool BooleanToFloatConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent*,
                                         Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<bool>(value)) {
        return false;
    }
    result = Boxing::Box(Boxing::Unbox<bool>(value) ? 1.0f : 0.0f);
    return true;
}

bool BooleanToFloatConverter::TryConvertBack(BaseComponent* value, const Noesis::TypeClass*, BaseComponent*,
                                             Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<float>(value)) {
        return false;
    }
    result = Boxing::Box(Boxing::Unbox<float>(value) != 0.0f);
    return true;
}

bool InverseBooleanConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent*,
                                         Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<bool>(value)) {
        return false;
    }
    result = Boxing::Box(!Boxing::Unbox<bool>(value));
    return true;
}

bool InverseBooleanConverter::TryConvertBack(BaseComponent* value, const Noesis::TypeClass* type,
                                             BaseComponent* parameter, Ptr<BaseComponent>& result)
{
    return TryConvert(value, type, parameter, result);
}

bool InverseBooleanToVisibilityConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent*,
                                                     Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<bool>(value)) {
        return false;
    }
    result = Boxing::Box(Boxing::Unbox<bool>(value) ? Noesis::Visibility::Collapsed : Noesis::Visibility::Visible);
    return true;
}

bool LogarithmicConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent*,
                                      Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<float>(value)) {
        return false;
    }
    result = Boxing::Box(std::log10(Boxing::Unbox<float>(value)));
    return true;
}

bool LogarithmicConverter::TryConvertBack(BaseComponent* value, const Noesis::TypeClass*, BaseComponent*,
                                          Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<float>(value)) {
        return false;
    }
    result = Boxing::Box(std::pow(10.0f, Boxing::Unbox<float>(value)));
    return true;
}

bool MultiplyConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent* parameter,
                                   Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<float>(value) || !Boxing::CanUnbox<float>(parameter)) {
        return false;
    }
    result = Boxing::Box(Boxing::Unbox<float>(value) * Boxing::Unbox<float>(parameter));
    return true;
}

bool RadToDegreeConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent*,
                                      Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<float>(value)) {
        return false;
    }
    result = Boxing::Box(Boxing::Unbox<float>(value) * 57.29578f);
    return true;
}

bool RadioButtonCheckedConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent* parameter,
                                             Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<int>(value) || !Boxing::CanUnbox<int>(parameter)) {
        return false;
    }
    result = Boxing::Box(Boxing::Unbox<int>(value) == Boxing::Unbox<int>(parameter));
    return true;
}

bool RadioButtonCheckedConverter::TryConvertBack(BaseComponent* value, const Noesis::TypeClass*,
                                                 BaseComponent* parameter, Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<bool>(value) || !Boxing::Unbox<bool>(value)) {
        return false;
    }
    result = Ptr<BaseComponent>(parameter);
    return true;
}

bool TimeToStringConverter::TryConvert(BaseComponent* value, const Noesis::TypeClass*, BaseComponent*,
                                       Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<float>(value)) {
        return false;
    }
    const float hour = Boxing::Unbox<float>(value);
    const int hours = static_cast<int>(hour);
    const int minutes = static_cast<int>((hour - float(hours)) * 60.0f);
    const auto padded = [](int number) {
        std::string text = std::to_string(number);
        return text.size() == 1 ? "0" + text : text;
    };
    result = Boxing::Box(Noesis::String(padded(hours) + ":" + padded(minutes)));
    return true;
}

} // namespace vistrel::renderer::rl::gui::noesis
