#pragma once

// A value converter between a binding's source and its target: `TryConvert` on the way to the
// target, `TryConvertBack` on the way to the source; each answers false when it has no value.
// `BaseValueConverter` is the component base of the converters that XAML resources create.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"

namespace Noesis {

class IValueConverter {
public:
    virtual bool TryConvert(BaseComponent* value, const TypeClass* targetType, BaseComponent* parameter,
                            Ptr<BaseComponent>& result) = 0;
    virtual bool TryConvertBack(BaseComponent* value, const TypeClass* targetType, BaseComponent* parameter,
                                Ptr<BaseComponent>& result) = 0;
    virtual ~IValueConverter() = default;
};

class BaseValueConverter : public BaseComponent, public IValueConverter {
    NS_DECLARE_REFLECTION(BaseValueConverter)
public:
    bool TryConvert(BaseComponent*, const TypeClass*, BaseComponent*, Ptr<BaseComponent>&) override { return false; }
    bool TryConvertBack(BaseComponent*, const TypeClass*, BaseComponent*, Ptr<BaseComponent>&) override
    {
        return false;
    }
};

} // namespace Noesis
