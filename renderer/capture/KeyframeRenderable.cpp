/*
 * Builds the mesh of a key frame's camera and manages its look. The model has two index groups,
 * body and lens, and materials, highlight materials and opacities are all indexed by group.
 * `initialize` derives the highlight set from the finished main materials; after that
 * `adjustTransparency` writes the same alpha to both sets, so a camera fades alike whether
 * highlighted or not. The opacity that was set is stored apart from the faded one, so fading never
 * loses it.
 */
#include "capture/KeyframeRenderable.h"

#include "rl/auxrenderables/AuxRenderableData.h"
#include "world/materials/Material.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace vistrel::renderer::capture {

namespace {

using rl::auxrenderables::AuxMaterial;

// Quads (corners in order around each, seen from outside) appended to the mesh as one group.
void addGroup(rl::auxrenderables::AuxRenderableData& data, const std::vector<std::array<glm::vec3, 4>>& quads)
{
    std::vector<uint32_t> triangles;
    for (const std::array<glm::vec3, 4>& quad : quads) {
        // Indices count from the start of the whole mesh, not of the group: the body's six quads
        // take vertices 0 to 23, so the lens begins at 24.
        const auto first = uint32_t(data.getVertices().size());
        // Points outwards only if the corners run counterclockwise seen from outside. Each quad
        // has its own four vertices, so neighbouring faces don't share normals and the edges stay
        // sharp.
        const glm::vec3 normal = glm::normalize(glm::cross(quad[1] - quad[0], quad[3] - quad[0]));
        const glm::vec2 uvs[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
        for (int i = 0; i < 4; ++i) {
            data.getVertices().push_back(quad[i]);
            data.getUVs().push_back(uvs[i]);
            data.getNormals().emplace_back(normal);
        }
        // Split along the diagonal from corner 0 to corner 2: a quad starting at 24 gives 24, 25,
        // 26 and 24, 26, 27.
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    data.addIndexGroup(triangles);
}

// The six faces of the box from `low` to `high`, facing outwards.
std::vector<std::array<glm::vec3, 4>> box(const glm::vec3& low, const glm::vec3& high)
{
    // Each argument picks the low (0) or the high (1) side of its axis.
    const auto p = [&](int x, int y, int z) {
        return glm::vec3(x ? high.x : low.x, y ? high.y : low.y, z ? high.z : low.z);
    };
    return {
        {p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)}, // back (+z)
        {p(1, 0, 0), p(0, 0, 0), p(0, 1, 0), p(1, 1, 0)}, // front (-z)
        {p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0)}, // left
        {p(1, 0, 1), p(1, 0, 0), p(1, 1, 0), p(1, 1, 1)}, // right
        {p(0, 1, 1), p(1, 1, 1), p(1, 1, 0), p(0, 1, 0)}, // top
        {p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)}, // bottom
    };
}

// As a model file would give it.
std::shared_ptr<world::Material> modelMaterial(float grey)
{
    world::MaterialParams params;
    params.albedoColor = Color(grey, grey, grey, 1.0f);
    params.roughness = 0.5f;
    params.specular = 1.0f;
    auto material = std::make_shared<world::Material>();
    material->setParams(params);
    return material;
}

Color clamped(const Color& color)
{
    return Color(std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f), std::clamp(color.b, 0.0f, 1.0f),
                 std::clamp(color.a, 0.0f, 1.0f));
}

} // namespace

std::vector<AuxMaterial> createHighlightMaterials(const std::vector<AuxMaterial>& materials)
{
    const Color highlight(HIGHLIGHT_COLOR_OVERWRITE[0], HIGHLIGHT_COLOR_OVERWRITE[1], HIGHLIGHT_COLOR_OVERWRITE[2],
                          HIGHLIGHT_COLOR_OVERWRITE[3]);
    // Starts from copies, so roughness, blending and the other properties stay those of the main
    // materials; only the two colours are replaced.
    std::vector<AuxMaterial> highlighted = materials;
    for (AuxMaterial& material : highlighted) {
        material.color = clamped(highlight);
        material.emissiveColor =
            clamped(Color(0.2f * highlight.r, 0.2f * highlight.g, 0.2f * highlight.b, highlight.a));
    }
    return highlighted;
}

std::shared_ptr<rl::auxrenderables::AuxRenderableData> KeyframeRenderable::createCameraModel()
{
    auto model = std::make_shared<rl::auxrenderables::AuxRenderableData>();
    // The body behind the origin, the lens in front of it opening towards -Z.
    addGroup(*model, box(glm::vec3(-0.12f, -0.16f, 0.0f), glm::vec3(0.12f, 0.16f, 0.4f)));
    const float inner = 0.07f;
    const float outer = 0.16f;
    const float front = -0.3f;
    // The lens widens from a square of 0.14 at the body to one of 0.32 at z = -0.3. Its narrow end
    // gets no quad, as it lies against the body's front face.
    const glm::vec3 a(-inner, -inner, 0.0f), b(inner, -inner, 0.0f), c(inner, inner, 0.0f), d(-inner, inner, 0.0f);
    const glm::vec3 e(-outer, -outer, front), f(outer, -outer, front), g(outer, outer, front), h(-outer, outer, front);
    addGroup(*model, {
                         {e, a, d, h}, // left
                         {b, f, g, c}, // right
                         {h, d, c, g}, // top
                         {a, e, f, b}, // bottom
                         {f, e, h, g}, // the glass, facing -Z
                     });
    model->updateBounds();
    // In the order the groups were added: the darker grey for the body, the lighter for the lens.
    model->setDefaultMaterials({modelMaterial(0.25f), modelMaterial(0.6f)});
    return model;
}

KeyframeRenderable::KeyframeRenderable(rl::auxrenderables::AuxRenderableDataPtr model)
    : AuxRenderable(std::move(model))
{
}

KeyframeRenderable::~KeyframeRenderable() = default;

void KeyframeRenderable::initialize()
{
    const size_t groups = getData()->getIndexGroups().size();
    std::vector<AuxMaterial> main;
    for (size_t group = 0; group < groups; ++group) {
        AuxMaterial material = getMaterial(group);
        // A fraction of the material's own colour: a grey of 0.25 emits 0.1.
        material.emissiveColor =
            Color(0.4f * material.color.r, 0.4f * material.color.g, 0.4f * material.color.b, material.color.a);
        material.alphaBlending = AuxMaterial::AlphaBlending::Blend;
        setMaterialForIndexgroup(material, group);
        main.push_back(material);
    }
    // Has to follow the loop, so that the highlight copies take over the alpha blending they need
    // to fade.
    m_highlightMaterials = createHighlightMaterials(main);
    resetTransparency();
}

const AuxMaterial& KeyframeRenderable::getHighlightMaterialForIndexgroup(size_t group) const
{
    // Before `initialize` the list is empty, and every group gets the default material.
    return group < m_highlightMaterials.size() ? m_highlightMaterials[group] : DEFAULT_MATERIAL;
}

float KeyframeRenderable::closeUpOpacity(float distance) noexcept
{
    constexpr float radius = getBoundingSphereRadius();
    // Rises from 0 at one radius to 1 at one and a half: 1.25 radii give 0.5. The clamp already
    // holds 1 from there to two radii, so there is no jump where the other branch takes over.
    return distance < 2.0f * radius ? std::clamp(2.0f * (distance - radius) / radius, 0.0f, 1.0f) : 1.0f;
}

void KeyframeRenderable::setTransparency(float opacity)
{
    m_transparencies.assign(getData()->getIndexGroups().size(), opacity);
    // At two radii the close-up fade is 1, so the new opacity shows in full until the next call
    // with the viewer's real distance.
    adjustTransparency(2.0f * getBoundingSphereRadius());
}

void KeyframeRenderable::adjustTransparency(float distance)
{
    const float fade = closeUpOpacity(distance);
    for (size_t group = 0; group < m_transparencies.size(); ++group) {
        // The fade can lower the set opacity but not raise it: with 0.3 set, a fade of 0.5 leaves
        // 0.3 and a fade of 0.1 gives 0.1.
        const float opacity = std::min(m_transparencies[group], fade);
        AuxMaterial material = getMaterial(group);
        if (material.color.a != opacity) {
            material.color.a = opacity;
            setMaterialForIndexgroup(material, group);
        }
        if (group < m_highlightMaterials.size() && m_highlightMaterials[group].color.a != opacity) {
            m_highlightMaterials[group].color.a = opacity;
            // The highlight material is changed in place, without `setMaterialForIndexgroup`, so
            // the pending update is flagged by hand.
            materialPendingUpdate = true;
        }
    }
}

void KeyframeRenderable::onClick(const glm::vec3& position)
{
    AuxRenderable::onClick(position);
    // The handler is optional; the base class has dealt with the click either way.
    if (m_click) {
        m_click(position);
    }
}

} // namespace vistrel::renderer::capture
