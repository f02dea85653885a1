#pragma once

// Whether a proxy definition is marked as changed, and clearing that mark; the transaction
// executor clears it when it patches the definition.

namespace Vistrel::Sketchup::SketchupApi {
class IComponentDefinition;
}

namespace Vistrel::Sketchup::Plugin::Export {

class IProxyDefinitionObserver {
public:
    virtual ~IProxyDefinitionObserver() = default;
    virtual bool HasDefinitionChanged(const SketchupApi::IComponentDefinition& definition) const = 0;
    virtual void ResetDefinitionChangedState(const SketchupApi::IComponentDefinition& definition) = 0;
};

} // namespace Vistrel::Sketchup::Plugin::Export
