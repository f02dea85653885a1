#include "rl/gui/kit/EnumConverter.h"

namespace Noesis {

const TypeClass* BaseEnumConverter::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<BaseEnumConverter>("BaseEnumConverter", BaseValueConverter::StaticGetClassType()).Build();
    return type;
}

bool BaseEnumConverter::TryConvert(BaseComponent* value, const TypeClass*, BaseComponent*, Ptr<BaseComponent>& result)
{
    double number = 0.0;
    const std::vector<std::string>& names = valueNames();
    if (!Boxing::UnboxNumber(value, number) || !(number >= 0.0) || number >= double(names.size())
        || number != double(size_t(number))) {
        return false;
    }
    result = Boxing::Box(String(names[size_t(number)]));
    return true;
}

bool BaseEnumConverter::TryConvertBack(BaseComponent* value, const TypeClass*, BaseComponent*,
                                       Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<String>(value)) {
        return false;
    }
    const std::vector<std::string>& names = valueNames();
    const String text = Boxing::Unbox<String>(value);
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            result = Boxing::Box(int(i));
            return true;
        }
    }
    return false;
}

} // namespace Noesis
