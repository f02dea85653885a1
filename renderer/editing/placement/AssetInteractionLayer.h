#pragma once

// The highlight effects the application asks for through the interface, for model instances and
// for placeholder instances. The setters run on the application's thread and change the pending
// effects; once a frame the render loop publishes them, and the selection highlight reads the
// published ones as its data provider. Requested effects last until set to none, replaced or
// (placeholders) removed all at once; a placeholder's effect belongs to its renderable and ends
// with it.

#include "api/public/VistrelResult.h"
#include "rl/selection/SelectionHighlight.h"
#include "world/entities/EntityId.h"

#include <mutex>

namespace vistrel::renderer::world {
class World;
}

namespace vistrel::renderer::editing::placeholder {
class PlaceholderManager;
}

namespace vistrel::renderer::editing::placement {

namespace detail {
// The effect parameters to start from: the editing orange, opaque, with an outline two pixels
// wide.
decltype(rl::selection::EntityVisualEffect::params) defaultEffectParams();
} // namespace detail

class AssetInteractionLayer : public rl::selection::SelectionHighlight::IDataProvider {
public:
    AssetInteractionLayer(const world::World& world, const placeholder::PlaceholderManager& placeholders);

    // INSTANCE_DOES_NOT_EXIST for an instance the world will not hold after its next switch;
    // `element` the index collector (-1 the whole instance). An effect of kind none clears.
    VistrelResult setModelHighlightEffect(const world::EntityId& id, const rl::selection::EntityVisualEffect& effect,
                                          int element);
    // INSTANCE_DOES_NOT_EXIST for a placeholder instance without renderable.
    VistrelResult setAuxHighlightEffect(const world::EntityId& id, const rl::selection::EntityVisualEffect& effect);
    VistrelResult removeAllAuxHighlightEffects();
    // Publishes the pending effects (render thread, once a frame); whether they changed.
    bool update();

    const rl::selection::SelectionHighlight::ModelEffects& getModelsWithEffects() const override { return m_models; }
    const rl::selection::SelectionHighlight::AuxRenderableEffects& getAuxRenderablesWithEffects() const override
    {
        return m_aux;
    }

private:
    const world::World& m_world;
    const placeholder::PlaceholderManager& m_placeholders;
    std::mutex m_mutex;
    rl::selection::SelectionHighlight::ModelEffects m_pendingModels;
    rl::selection::SelectionHighlight::AuxRenderableEffects m_pendingAux;
    // Written by `update` and read by the highlight, both on the render thread.
    rl::selection::SelectionHighlight::ModelEffects m_models;
    rl::selection::SelectionHighlight::AuxRenderableEffects m_aux;
};

} // namespace vistrel::renderer::editing::placement
