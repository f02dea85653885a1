#include "rl/gui/kit/BaseComponent.h"

#include "rl/gui/kit/TypeClass.h"

namespace Noesis {

const TypeClass* BaseComponent::StaticGetClassType()
{
    static const TypeClass type("BaseComponent", nullptr);
    return &type;
}

const TypeClass* BaseComponent::GetClassType() const
{
    return StaticGetClassType();
}

int32_t BaseComponent::Release() const noexcept
{
    const int32_t left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

namespace Boxing {

bool UnboxNumber(const BaseComponent* object, double& number) noexcept
{
    if (const auto* b = dynamic_cast<const Boxed<bool>*>(object)) {
        number = b->GetValue() ? 1.0 : 0.0;
    } else if (const auto* i = dynamic_cast<const Boxed<int>*>(object)) {
        number = i->GetValue();
    } else if (const auto* u = dynamic_cast<const Boxed<unsigned>*>(object)) {
        number = u->GetValue();
    } else if (const auto* f = dynamic_cast<const Boxed<float>*>(object)) {
        number = f->GetValue();
    } else if (const auto* d = dynamic_cast<const Boxed<double>*>(object)) {
        number = d->GetValue();
    } else if (const auto* l = dynamic_cast<const Boxed<uint64_t>*>(object)) {
        number = static_cast<double>(l->GetValue());
    } else {
        return false;
    }
    return true;
}

} // namespace Boxing

} // namespace Noesis
