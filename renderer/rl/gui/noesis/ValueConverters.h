#pragma once

// The value converters of the in-viewport menus' bindings. Each fails (answers false, leaving
// the result) for a value of another boxed type or none, and, where it needs a parameter, for a
// missing parameter or one of another type.

#include "rl/gui/kit/IValueConverter.h"

namespace vistrel::renderer::rl::gui::noesis {

#define VISTREL_CONVERTER(Name, Back)                                                                                  \
    class Name final : public Noesis::BaseValueConverter {                                                             \
        NS_DECLARE_REFLECTION(Name)                                                                                    \
    public:                                                                                                            \
        bool TryConvert(Noesis::BaseComponent* value, const Noesis::TypeClass* targetType,                             \
                        Noesis::BaseComponent* parameter, Noesis::Ptr<Noesis::BaseComponent>& result) override;        \
        Back                                                                                                           \
    };
#define VISTREL_CONVERTS_BACK                                                                                          \
    bool TryConvertBack(Noesis::BaseComponent* value, const Noesis::TypeClass* targetType,                             \
                        Noesis::BaseComponent* parameter, Noesis::Ptr<Noesis::BaseComponent>& result) override;

VISTREL_CONVERTER(BooleanToFloatConverter, VISTREL_CONVERTS_BACK)
VISTREL_CONVERTER(InverseBooleanConverter, VISTREL_CONVERTS_BACK)
VISTREL_CONVERTER(InverseBooleanToVisibilityConverter, )
VISTREL_CONVERTER(LogarithmicConverter, VISTREL_CONVERTS_BACK)
VISTREL_CONVERTER(MultiplyConverter, )
VISTREL_CONVERTER(RadToDegreeConverter, )
VISTREL_CONVERTER(RadioButtonCheckedConverter, VISTREL_CONVERTS_BACK)
VISTREL_CONVERTER(TimeToStringConverter, )

#undef VISTREL_CONVERTS_BACK
#undef VISTREL_CONVERTER

} // namespace vistrel::renderer::rl::gui::noesis
