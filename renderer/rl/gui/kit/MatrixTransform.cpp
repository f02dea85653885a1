#include "rl/gui/kit/MatrixTransform.h"

namespace Noesis {

const TypeClass* MatrixTransform::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<MatrixTransform>("MatrixTransform", BaseComponent::StaticGetClassType()).Build();
    return type;
}

} // namespace Noesis
