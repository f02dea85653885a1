/*
 * Holds the host entity ids of definitions marked as changed: a query tests membership, a reset
 * erases the id, and resetting an unmarked definition does nothing.
 */
#include "ProxyDefinitionObserver.h"

#include "api/IComponentDefinition.h"

namespace Vistrel::Sketchup::Plugin::Observers {

bool ProxyDefinitionObserver::HasDefinitionChanged(const SketchupApi::IComponentDefinition& definition) const
{
    return m_changed.count(static_cast<std::uint64_t>(definition.Id())) > 0;
}

void ProxyDefinitionObserver::ResetDefinitionChangedState(const SketchupApi::IComponentDefinition& definition)
{
    m_changed.erase(static_cast<std::uint64_t>(definition.Id()));
}

} // namespace Vistrel::Sketchup::Plugin::Observers
