/*
 * Holds the look shared by the drawn areas and builds the sphere mesh. The material goes to index
 * group 0, the one group each area mesh has, so it fits strip and disc alike.
 */
#include "editing/selection/AreaRenderableLook.h"

#include "editing/selection/AreaRenderableBase.h"

#include "foundation/meshes/IcoSphere.h"
#include "rl/auxrenderables/AuxRenderable.h"
#include "rl/auxrenderables/AuxRenderableData.h"

#include <cstdint>
#include <vector>

namespace vistrel::renderer::editing::selection::detail {

void setAreaMaterial(rl::auxrenderables::AuxRenderable& renderable)
{
    rl::auxrenderables::AuxMaterial material;
    material.color = Color(0.0f, 0.0f, 0.0f, 0.2f);
    material.emissiveColor = Color(SELECTION_COLOR.r, SELECTION_COLOR.g, SELECTION_COLOR.b, 1.0f);
    material.alphaBlending = rl::auxrenderables::AuxMaterial::AlphaBlending::Blend;
    // The area is see-through, so it must not write depth that would hide things drawn after it.
    material.depthWrite = false;
    // The offset keeps a flat area from flickering against a surface at the same depth.
    material.polygonOffset = true;
    renderable.setMaterialForIndexgroup(material, 0);
}

std::shared_ptr<rl::auxrenderables::AuxRenderableData> createSphereRenderableGeometry(float radius, int subdivisions)
{
    rl::meshes::IcoSphere sphere;
    sphere.initMesh(subdivisions);
    auto data = std::make_shared<rl::auxrenderables::AuxRenderableData>();
    for (const glm::vec3& p : sphere.getVertices()) {
        // Only the position is scaled: with radius 2, (0, 1, 0) moves to (0, 2, 0) and its normal
        // stays (0, 1, 0).
        data->getVertices().push_back(p * radius);
        data->getNormals().emplace_back(p);
        data->getUVs().emplace_back(0.0f, 0.0f);
    }
    // The sphere's indices stay valid because its vertices were copied in order.
    std::vector<std::uint32_t> triangles(sphere.getIndices().begin(), sphere.getIndices().end());
    data->addIndexGroup(triangles);
    data->updateBounds();
    return data;
}

void setAuxRenderableHighlightEffectForAreaRenderable(
    const std::shared_ptr<rl::auxrenderables::AuxRenderable>& renderable,
    rl::selection::SelectionHighlight::AuxRenderableEffects& effects)
{
    // As emplace keeps an existing entry, an effect meant to win must be entered before this call.
    effects.emplace(renderable, rl::selection::EntityVisualEffect{
                                    rl::selection::EntityVisualEffects::OutlineOnly,
                                    rl::selection::HighlightColorParams{{0.1f, 0.1f, 0.1f, 1.0f}, 2}});
}

} // namespace vistrel::renderer::editing::selection::detail
