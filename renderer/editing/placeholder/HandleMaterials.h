#pragma once

// The looks of the editing gizmos' handles. A handle at rest is a faint tint in its first index
// group with its second invisible (a centre's dot faint orange); lit (under the pointer, or by
// another handle of its gizmo) it shows its full colour. Every handle material is unlit as far
// as the drawer allows, blended, drawn over the scene and writing depth. Each function sets the
// index groups it names that the renderable's data has, and leaves the others alone.

#include "foundation/math/Color.h"

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
struct AuxMaterial;
} // namespace vistrel::renderer::rl::auxrenderables

namespace vistrel::renderer::editing::placeholder::detail {

// The centres' and the scale gizmo's orange.
inline constexpr float HANDLE_ORANGE[3] = {1.0f, 0.47f, 0.0f};

// A handle material in `colour`; `mode` is the drawer's shader flag.
rl::auxrenderables::AuxMaterial handleMaterial(const Color& colour, unsigned char mode = 0);

// Both groups in `colour`.
void setAxisMouseOverMaterial(rl::auxrenderables::AuxRenderable& renderable, const Color& colour);
// The first group at 0.3 of `colour`'s opacity, the second invisible.
void setAxisMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable, const Color& colour);
// As the axis's, with the shader flag 2.
void setRotationAxisMouseOverMaterial(rl::auxrenderables::AuxRenderable& renderable, const Color& colour);
void setRotationAxisMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable, const Color& colour);
// A centre's ring and dot in orange.
void setCircleMouseOverMaterial(rl::auxrenderables::AuxRenderable& renderable);
// A faint dark ring around a faint orange dot.
void setCircleMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable);
// The first group in orange.
void setScaleMouseOverMaterial(rl::auxrenderables::AuxRenderable& renderable);
// The first group faint orange.
void setScaleHandlesMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable);
// As the centre's at rest.
void setScaleCircleMouseOutMaterial(rl::auxrenderables::AuxRenderable& renderable);

} // namespace vistrel::renderer::editing::placeholder::detail
