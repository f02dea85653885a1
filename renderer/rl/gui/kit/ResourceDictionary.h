#pragma once

// Keyed resources of an element (converters, brushes, styles' values), found by key from an
// element upwards by `{StaticResource}` while a document loads and by `FindResource` in code.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"

#include <map>
#include <string>

namespace Noesis {

class ResourceDictionary : public BaseComponent {
    NS_DECLARE_REFLECTION(ResourceDictionary)
public:
    void Add(const std::string& key, Ptr<BaseComponent> value) { m_entries[key] = std::move(value); }
    BaseComponent* Find(const std::string& key) const
    {
        const auto it = m_entries.find(key);
        return it != m_entries.end() ? it->second.GetPtr() : nullptr;
    }
    size_t Count() const noexcept { return m_entries.size(); }
    // Takes every entry of `other`, replacing those of the same keys.
    void AddAll(const ResourceDictionary& other)
    {
        for (const auto& [key, value] : other.m_entries) {
            m_entries[key] = value;
        }
    }

private:
    std::map<std::string, Ptr<BaseComponent>> m_entries;
};

} // namespace Noesis
