#pragma once

// Hands the selection handler's hover and selection effects of the frame to the highlight: each
// element with its effect, a colour effect taking the handler's integer mode as its outline
// width in pixels. The conversion is redone on every call; render thread, like the handler's
// per-frame snapshot it reads.

#include "rl/selection/SelectionHighlight.h"

#include <memory>

namespace vistrel::renderer::editing::selection {
class SelectionHandler;
}

namespace vistrel::renderer::system {

class SelectionHighlightProvider : public rl::selection::SelectionHighlight::IDataProvider {
public:
    explicit SelectionHighlightProvider(std::shared_ptr<const editing::selection::SelectionHandler> handler);

    const rl::selection::SelectionHighlight::ModelEffects& getModelsWithEffects() const override;
    const rl::selection::SelectionHighlight::AuxRenderableEffects& getAuxRenderablesWithEffects() const override
    {
        return m_auxRenderables;
    }

private:
    std::shared_ptr<const editing::selection::SelectionHandler> m_handler;
    mutable rl::selection::SelectionHighlight::ModelEffects m_models;
    rl::selection::SelectionHighlight::AuxRenderableEffects m_auxRenderables;
};

} // namespace vistrel::renderer::system
