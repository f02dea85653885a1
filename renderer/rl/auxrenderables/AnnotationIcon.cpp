/*
 * Keeps three variants of one material, which differ in opacity, and picks between them by hover
 * and selection. Clicks flip the selection and announce it through the signals. The camera update
 * rewrites the opacity of all three, lets the base class turn the billboard and then corrects its
 * scale, so the transform is set once, in its final form.
 */
#include "rl/auxrenderables/AnnotationIcon.h"

#include "rl/auxrenderables/AuxRenderableData.h"

#include "control/camera/Camera.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>

namespace vistrel::renderer::rl::auxrenderables {

namespace {

constexpr float MainAlpha = 0.5f;
constexpr float HighlightAlpha = 0.8f;
constexpr float FocusedAlpha = 1.0f;

// The colour is also emitted, with roughness and specular at zero. Depth is tested but not
// written: geometry in front hides the icon, while the transparent quad does not hide what is
// drawn behind it later.
AuxMaterial iconMaterial(const std::shared_ptr<rhi::Texture2D>& texture, const Color& color, float alpha)
{
    AuxMaterial material;
    material.color = Color(color.r, color.g, color.b, alpha);
    material.roughness = 0.0f;
    material.specular = 0.0f;
    material.emissiveColor = color;
    material.shaderParameter = 3.0f;
    material.alphaBlending = AuxMaterial::AlphaBlending::Blend;
    material.depthWrite = false;
    material.depthTest = true;
    material.albedoTexture = texture;
    return material;
}

} // namespace

AnnotationIcon::AnnotationIcon(const std::shared_ptr<rhi::Texture2D>& texture, const Color& color,
                               const glm::vec2& limits)
    : BillboardAuxRenderable(texture, IconSize, ROTATION_CENTER_OFFSET)
    , mainMaterial(iconMaterial(texture, color, MainAlpha))
    , highlightMaterial(iconMaterial(texture, color, HighlightAlpha))
    , focusedMaterial(iconMaterial(texture, color, FocusedAlpha))
    , screenSizeLimits(limits)
{
}

void AnnotationIcon::initialize()
{
    setMaterialForIndexgroup(mainMaterial, 0);
}

AnnotationIcon::~AnnotationIcon() = default;

void AnnotationIcon::onMouseOver(const glm::vec3& position, bool changed)
{
    if (changed) {
        BillboardAuxRenderable::onMouseOver(position, true);
    }
}

void AnnotationIcon::onClick(const glm::vec3& position)
{
    BillboardAuxRenderable::onClick(position);
    // The state changes before the signal is sent, so a listener that asks getIsFocused gets the
    // new answer.
    focused = !focused;
    materialPendingUpdate = true;
    if (focused) {
        focusedSignal();
    } else {
        unfocusedSignal();
    }
}

void AnnotationIcon::onMissedClick()
{
    BillboardAuxRenderable::onMissedClick();
    // A click elsewhere reaches unselected icons without effect; only a selected one sends
    // unfocusedSignal.
    if (focused) {
        focused = false;
        materialPendingUpdate = true;
        unfocusedSignal();
    }
}

const AuxMaterial& AnnotationIcon::getMainMaterialForIndexgroup(size_t group) const
{
    return focused ? focusedMaterial : BillboardAuxRenderable::getMainMaterialForIndexgroup(group);
}

const AuxMaterial& AnnotationIcon::getHighlightMaterialForIndexgroup(size_t /*group*/) const
{
    return focused ? focusedMaterial : highlightMaterial;
}

void AnnotationIcon::updateBasedOnCamera(const world::Camera& camera)
{
    // Fading: invisible closer than 0.6, fully shown from 0.9.
    const glm::vec3 position = getXForm().getTranslation();
    const float distance = glm::length(camera.getPosition() - position);
    float fade = 1.0f;
    const bool perspective = camera.getProjectionType() == ProjectionType::Perspective;
    if (perspective && distance < 1.2f) {
        // At distance 0.75 this gives 2 * 0.15 / 0.6 = 0.5, at 0.9 it reaches 1. Between 0.9 and
        // 1.2 the clamp holds it at 1.
        fade = std::clamp(2.0f * (distance - 0.6f) / 0.6f, 0.0f, 1.0f);
    }
    // The fade is an upper bound and not a factor, so the main material keeps its 0.5 down to
    // distance 0.75, where the focused one is already at half.
    mainMaterial.color.a = std::min(MainAlpha, fade);
    highlightMaterial.color.a = std::min(HighlightAlpha, fade);
    focusedMaterial.color.a = std::min(FocusedAlpha, fade);
    // The unselected icon gets its main material from the base class, so the new opacity has to be
    // handed over again; the other two are returned straight from the members.
    setMaterialForIndexgroup(mainMaterial, 0);

    updateBasedOnCameraWithoutSettingFinalXForm(camera);

    // The icon's size on screen, measured as it would stand parallel to the screen.
    glm::mat4 measuring = xform.getMat4();
    if (perspective) {
        const glm::mat3 facing(camera.getRight(), camera.getUp(), -camera.getView());
        measuring = glm::mat4(facing * scaleMatrix);
        measuring[3] = glm::vec4(position, 1.0f);
    }
    const glm::mat4 toScreen = world::Camera::TO_UV * camera.getUnjitteredViewProjectionMat4() * measuring;
    const Aabb& box = getData()->getAabb();
    const glm::vec4 low = toScreen * glm::vec4(box.getMin(), 1.0f);
    const glm::vec4 high = toScreen * glm::vec4(box.getMax(), 1.0f);
    // The box's diagonal after the perspective division. The small floor keeps the division below
    // from dividing by zero.
    const float size = std::max(glm::length(glm::vec3(high) / high.w - glm::vec3(low) / low.w), 0.00001f);
    if (size < screenSizeLimits.x || size > screenSizeLimits.y) {
        // With a lower limit of 0.05, a measured size of 0.02 gives k = 2.5 and enlarges the icon
        // to the limit.
        const float k = std::clamp(size, screenSizeLimits.x, screenSizeLimits.y) / size;
        xform.setMatrix(xform.getMatrix() * k);
    }
    setXForm(xform);
}

} // namespace vistrel::renderer::rl::auxrenderables
