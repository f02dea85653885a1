#include "editing/placement/AssetInteractionLayer.h"

#include "editing/placeholder/PlaceholderManager.h"

#include "world/World.h"

namespace vistrel::renderer::editing::placement {

decltype(rl::selection::EntityVisualEffect::params) detail::defaultEffectParams()
{
    return rl::selection::HighlightColorParams{{1.0f, 0.47f, 0.0f, 1.0f}, 2};
}

AssetInteractionLayer::AssetInteractionLayer(const world::World& world,
                                             const placeholder::PlaceholderManager& placeholders)
    : m_world(world)
    , m_placeholders(placeholders)
{
}

VistrelResult AssetInteractionLayer::setModelHighlightEffect(const world::EntityId& id,
                                                             const rl::selection::EntityVisualEffect& effect,
                                                             int element)
{
    std::lock_guard lock(m_mutex);
    if (!m_world.existsEntityInFutureWorld(id, world::EntityType::ModelEntity)) {
        return INSTANCE_DOES_NOT_EXIST;
    }
    const rl::selection::SelectionHighlight::ModelInstanceElement key{id, element, -1};
    if (effect.kind == rl::selection::EntityVisualEffects::None) {
        m_pendingModels.erase(key);
    } else {
        m_pendingModels[key] = effect;
    }
    return OK;
}

VistrelResult AssetInteractionLayer::setAuxHighlightEffect(const world::EntityId& id,
                                                           const rl::selection::EntityVisualEffect& effect)
{
    std::lock_guard lock(m_mutex);
    const auto renderable = m_placeholders.getAuxRenderableForPlaceholder(id);
    if (!renderable) {
        return INSTANCE_DOES_NOT_EXIST;
    }
    if (effect.kind == rl::selection::EntityVisualEffects::None) {
        m_pendingAux.erase(renderable);
    } else {
        m_pendingAux[renderable] = effect;
    }
    return OK;
}

VistrelResult AssetInteractionLayer::removeAllAuxHighlightEffects()
{
    std::lock_guard lock(m_mutex);
    m_pendingAux.clear();
    return OK;
}

bool AssetInteractionLayer::update()
{
    std::lock_guard lock(m_mutex);
    const bool changed = m_models != m_pendingModels || m_aux != m_pendingAux;
    m_models = m_pendingModels;
    m_aux = m_pendingAux;
    return changed;
}

} // namespace vistrel::renderer::editing::placement
