#pragma once

// The caster draws of one shadow map. The shadow map's prepared depth call draws casters of the
// opaque shadow draw type as it is; casters of the other types (masked, emissive, animated
// vegetation) draw through a copy that also reads the caster's texture coordinates and material
// and discards the texels its mask texture hides (variant MASK_TEXTURES, while the scene has its
// textures). While the wind blows, animated vegetation casts where the geometry passes draw it:
// swayed by the wind (variant ANIMATE_VEGETATION, with the wind's noise and its vertex colours). A clear that the prepared call asks for is done by the first draw that draws, so
// the casters of every draw type and both face orientations end up in the map together; a map
// nothing draws into is left as it is. Render thread only.

#include "rl/culling/CullingId.h"
#include "rl/culling/CullingParameters.h"

#include "rhi/DrawCall.h"
#include "rhi/DrawType.h"

#include <vector>

namespace vistrel::renderer::rl {

class ISceneRenderingManager;
class ModelRenderManager;

class ShadowCasterDraws {
public:
    ShadowCasterDraws(const rhi::DrawCall& call, const ISceneRenderingManager& scene);

    // The culled casters of the registration `id` (its result `result`), draw type by draw type
    // in the order given, front faces before back faces.
    void drawCulled(ModelRenderManager& models, ShadowCullingId id, const std::vector<rhi::ShadowDrawType>& types,
                    CullingParameters::CullingResultType result);
    // Every caster of the opaque draw types, unculled; the mask decides per material.
    void drawAll(ModelRenderManager& models);

    // Whether the casters of `type` are alpha tested by their mask.
    bool masks(rhi::ShadowDrawType type) const noexcept { return m_masks && type != rhi::ShadowDrawType::OPAQUE; }
    // Whether the casters of `type` sway with the wind.
    bool sways(rhi::ShadowDrawType type) const noexcept
    {
        return m_windBlows && type == rhi::ShadowDrawType::ANIM_VEGETATION;
    }
    // The call that draws casters of `type`.
    const rhi::DrawCall& callFor(rhi::ShadowDrawType type) const noexcept
    {
        return sways(type) ? m_swaying : masks(type) ? m_masked : m_plain;
    }

private:
    rhi::DrawCall& prepare(rhi::ShadowDrawType type, rhi::FaceOrientation side);
    // After a draw: the map's clear is done.
    void drawn();

    rhi::DrawCall m_plain;
    rhi::DrawCall m_masked;
    rhi::DrawCall m_swaying;
    bool m_masks = false;
    bool m_windBlows = false;
};

} // namespace vistrel::renderer::rl
