#include "rl/gui/kit/TypeClass.h"

#include <map>

namespace Noesis {

bool TypeClass::IsDescendantOf(const TypeClass* other) const noexcept
{
    for (const TypeClass* type = this; type != nullptr; type = type->m_base) {
        if (type == other) {
            return true;
        }
    }
    return false;
}

const PropertyInfo* TypeClass::FindProperty(const std::string& name) const noexcept
{
    for (const TypeClass* type = this; type != nullptr; type = type->m_base) {
        for (const PropertyInfo& info : type->m_properties) {
            if (info.name == name) {
                return &info;
            }
        }
    }
    return nullptr;
}

namespace {
struct RegisteredComponent {
    const TypeClass* type;
    ComponentCreator creator;
};

std::map<std::string, RegisteredComponent>& componentRegistry()
{
    static std::map<std::string, RegisteredComponent> registry;
    return registry;
}
} // namespace

void RegisterComponent(const TypeClass* type, ComponentCreator creator)
{
    componentRegistry()[type->GetName()] = RegisteredComponent{type, std::move(creator)};
}

void UnregisterComponent(const TypeClass* type)
{
    componentRegistry().erase(type->GetName());
}

const TypeClass* FindComponent(const std::string& name, ComponentCreator* creator)
{
    const auto it = componentRegistry().find(name);
    if (it == componentRegistry().end()) {
        return nullptr;
    }
    if (creator != nullptr) {
        *creator = it->second.creator;
    }
    return it->second.type;
}

} // namespace Noesis
