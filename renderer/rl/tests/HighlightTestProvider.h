#pragma once

// What the tests highlight: the models and auxiliary renderables with effects that a test sets,
// handed to a selection highlight as the editing layers' provider would hand them.

#include "rl/selection/SelectionHighlight.h"

namespace vistrel::renderer::rl::testing {

class HighlightTestProvider : public selection::SelectionHighlight::IDataProvider {
public:
    const selection::SelectionHighlight::ModelEffects& getModelsWithEffects() const override { return models; }
    const selection::SelectionHighlight::AuxRenderableEffects& getAuxRenderablesWithEffects() const override
    {
        return aux;
    }

    selection::SelectionHighlight::ModelEffects models;
    selection::SelectionHighlight::AuxRenderableEffects aux;
};

} // namespace vistrel::renderer::rl::testing
