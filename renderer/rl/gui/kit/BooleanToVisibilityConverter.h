#pragma once

// The layer's own converter from a bool to `Visible` (true) or `Collapsed` (false), and back.

#include "rl/gui/kit/IValueConverter.h"

namespace Noesis {

class BooleanToVisibilityConverter final : public BaseValueConverter {
    NS_DECLARE_REFLECTION(BooleanToVisibilityConverter)
public:
    bool TryConvert(BaseComponent* value, const TypeClass* targetType, BaseComponent* parameter,
                    Ptr<BaseComponent>& result) override;
    bool TryConvertBack(BaseComponent* value, const TypeClass* targetType, BaseComponent* parameter,
                        Ptr<BaseComponent>& result) override;
};

} // namespace Noesis
