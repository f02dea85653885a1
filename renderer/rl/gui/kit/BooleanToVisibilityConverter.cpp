#include "rl/gui/kit/BooleanToVisibilityConverter.h"

#include "rl/gui/kit/Types.h"

namespace Noesis {

const TypeClass* BooleanToVisibilityConverter::StaticGetClassType()
{
    static const TypeClass* type = TypeBuilder<BooleanToVisibilityConverter>("BooleanToVisibilityConverter",
                                                                             BaseValueConverter::StaticGetClassType())
                                       .Build();
    return type;
}

bool BooleanToVisibilityConverter::TryConvert(BaseComponent* value, const TypeClass*, BaseComponent*,
                                              Ptr<BaseComponent>& result)
{
    if (!Boxing::CanUnbox<bool>(value)) {
        return false;
    }
    result = Boxing::Box(Boxing::Unbox<bool>(value) ? Visibility::Visible : Visibility::Collapsed);
    return true;
}

bool BooleanToVisibilityConverter::TryConvertBack(BaseComponent* value, const TypeClass*, BaseComponent*,
                                                  Ptr<BaseComponent>& result)
{
    double number = 0.0;
    if (!Boxing::UnboxNumber(value, number)) {
        return false;
    }
    result = Boxing::Box(int(number) == int(Visibility::Visible));
    return true;
}

} // namespace Noesis
