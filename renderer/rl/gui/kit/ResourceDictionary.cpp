#include "rl/gui/kit/ResourceDictionary.h"

namespace Noesis {

const TypeClass* ResourceDictionary::StaticGetClassType()
{
    static const TypeClass* type =
        TypeBuilder<ResourceDictionary>("ResourceDictionary", BaseComponent::StaticGetClassType()).Build();
    return type;
}

} // namespace Noesis
