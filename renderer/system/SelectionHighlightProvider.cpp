#include "system/SelectionHighlightProvider.h"

#include "editing/selection/SelectionHandler.h"

namespace vistrel::renderer::system {

using rl::selection::EntityVisualEffect;
using rl::selection::EntityVisualEffects;

SelectionHighlightProvider::SelectionHighlightProvider(
    std::shared_ptr<const editing::selection::SelectionHandler> handler)
    : m_handler(std::move(handler))
{
}

const rl::selection::SelectionHighlight::ModelEffects& SelectionHighlightProvider::getModelsWithEffects() const
{
    m_models.clear();
    if (!m_handler) {
        return m_models;
    }
    for (const auto& [element, effect] : m_handler->getModelsWithEffects()) {
        EntityVisualEffect visual;
        visual.kind = EntityVisualEffects(effect.kind);
        const std::array<float, 4> colour{effect.colour.r, effect.colour.g, effect.colour.b, effect.colour.a};
        if (visual.kind == EntityVisualEffects::HighlightAndSaturation) {
            visual.params = rl::selection::HighlightAndSaturationParams{colour, 0.0f};
        } else if (visual.kind == EntityVisualEffects::Highlight || visual.kind == EntityVisualEffects::OutlineOnly) {
            visual.params = rl::selection::HighlightColorParams{colour, effect.mode};
        }
        m_models.emplace(rl::selection::SelectionHighlight::ModelInstanceElement{element.entity, element.indexCollector,
                                                                                 element.face},
                         visual);
    }
    return m_models;
}

} // namespace vistrel::renderer::system
