#pragma once

// Marks of proxy definitions changed since the transaction executor last patched them, by host
// entity id. Nothing in the plug-in sets a mark yet, so every definition reads as unchanged.
// Main thread only.

#include "transactions/IProxyDefinitionObserver.h"

#include <cstdint>
#include <unordered_set>

namespace Vistrel::Sketchup::Plugin::Observers {

class ProxyDefinitionObserver final : public Export::IProxyDefinitionObserver {
public:
    bool HasDefinitionChanged(const SketchupApi::IComponentDefinition& definition) const override;
    void ResetDefinitionChangedState(const SketchupApi::IComponentDefinition& definition) override;

private:
    std::unordered_set<std::uint64_t> m_changed;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
