#include "rl/gui/kit/TranslateTransform.h"

namespace Noesis {

const TypeClass* TranslateTransform::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<TranslateTransform>("TranslateTransform", BaseComponent::StaticGetClassType())
            .Prop("X", &TranslateTransform::GetX, &TranslateTransform::SetX)
            .Prop("Y", &TranslateTransform::GetY, &TranslateTransform::SetY)
            .Build();
    return type;
}

} // namespace Noesis
