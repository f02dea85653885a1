#pragma once

// How the drawn areas and the area selection's handles look: the areas' translucent material,
// the handles' spheres and the areas' highlight.

#include "rl/selection/SelectionHighlight.h"

#include <memory>

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
class AuxRenderableData;
} // namespace vistrel::renderer::rl::auxrenderables

namespace vistrel::renderer::editing::selection::detail {

// Index group 0: black at a fifth of full cover, glowing in the selection's blue, over the scene.
void setAreaMaterial(rl::auxrenderables::AuxRenderable& renderable);
// An icosphere about the origin, refined `subdivisions` times.
std::shared_ptr<rl::auxrenderables::AuxRenderableData> createSphereRenderableGeometry(float radius, int subdivisions);
// Enters the area's dark outline unless the renderable has an effect already.
void setAuxRenderableHighlightEffectForAreaRenderable(
    const std::shared_ptr<rl::auxrenderables::AuxRenderable>& renderable,
    rl::selection::SelectionHighlight::AuxRenderableEffects& effects);

} // namespace vistrel::renderer::editing::selection::detail
