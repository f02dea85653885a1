/*
 * Lights, fades and turns the icon strip. The constructor only records which icons are lit;
 * `initialize` turns those flags into materials, and from then on `setIcon` changes flag and
 * material together. An icon's number serves as index into the flags, the file tables and the
 * geometry's index groups, so all of them must keep one order. Opacity lives only in the
 * materials' alpha, apart from visibility.
 */
#include "capture/KeyframeIndicatorsRenderable.h"
#include "capture/KeyframeIndicatorsRenderableGeometry.h"
#include "capture/KeyframeRenderable.h"

#include "capture/videopath/KeyFrame.h"

#include "control/camera/Camera.h"
#include "foundation/math/MathUtils.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::capture {

namespace {

// Far away the strip fades over 2 from 30 on.
constexpr float FadeFar = 30.0f;

} // namespace

const std::array<const char*, 4> KeyframeIndicatorsRenderable::LitIcons = {
    "Vistrel/Standard/icons/keyframe_dof.png", "Vistrel/Standard/icons/keyframe_fov.png",
    "Vistrel/Standard/icons/keyframe_tod.png", "Vistrel/Standard/icons/keyframe_timestamp.png"};
const std::array<const char*, 4> KeyframeIndicatorsRenderable::UnlitIcons = {
    "Vistrel/Standard/icons/keyframe_dof_off.png", "Vistrel/Standard/icons/keyframe_fov_off.png",
    "Vistrel/Standard/icons/keyframe_tod_off.png", "Vistrel/Standard/icons/keyframe_timestamp_off.png"};

KeyframeIndicatorsRenderable::KeyframeIndicatorsRenderable(IconLoader icons, const KeyFrame& keyframe)
    : BillboardAuxRenderable(std::make_shared<KeyframeIndicatorsRenderableGeometry>())
    , m_icons(std::move(icons))
    , m_hasOptionalSet(keyframe.hasOptionalSet())
{
    for (const auto& [icon, set] : statesOf(keyframe)) {
        m_lit[icon] = set;
    }
    // Comes after `m_hasOptionalSet` is initialized, which `show` reads: a key frame without
    // optional values starts with a hidden strip.
    show(true);
}

void KeyframeIndicatorsRenderable::initialize()
{
    for (size_t icon = 0; icon < KeyframeIndicatorsRenderableGeometry::IconCount; ++icon) {
        setIcon(static_cast<Icon>(icon), m_lit[icon]);
    }
}

std::array<std::pair<KeyframeIndicatorsRenderable::Icon, bool>, 4>
KeyframeIndicatorsRenderable::statesOf(const KeyFrame& keyframe)
{
    return {{{FocalDistance, keyframe.focalPoint.has_value()},
             {FieldOfView, keyframe.fieldOfView.has_value()},
             {Hour, keyframe.hour.has_value()},
             {Timestamp, keyframe.timestamp.has_value()}}};
}

KeyframeIndicatorsRenderable::~KeyframeIndicatorsRenderable() = default;

void KeyframeIndicatorsRenderable::setIcon(Icon icon, bool lit)
{
    rl::auxrenderables::AuxMaterial material;
    material.color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    material.emissiveColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    material.roughness = 0.5f;
    material.specular = 1.0f;
    material.alphaBlending = rl::auxrenderables::AuxMaterial::AlphaBlending::Blend;
    if (m_icons) {
        material.albedoTexture = m_icons(lit ? LitIcons[icon] : UnlitIcons[icon]);
    }
    // The material is built anew, so the alpha of the one it replaces is carried over; otherwise
    // an icon lit on a faded strip would jump to full opacity.
    material.color.a = getMaterial(icon).color.a;
    setMaterialForIndexgroup(material, icon);
    m_lit[icon] = lit;
}

void KeyframeIndicatorsRenderable::addKeyframeStates(const KeyFrame& keyframe)
{
    for (const auto& [icon, set] : statesOf(keyframe)) {
        // Icons are only ever switched on here, since another key frame sharing the strip may have
        // lit them. One that is already lit is skipped, which spares asking the loader for its
        // picture again.
        if (set && !m_lit[icon]) {
            setIcon(icon, true);
        }
    }
    m_hasOptionalSet = m_hasOptionalSet || keyframe.hasOptionalSet();
    if (m_hasOptionalSet && !isVisible()) {
        // A strip hidden only for want of a value shows once it has one.
        show(true);
    }
}

void KeyframeIndicatorsRenderable::show(bool shown)
{
    setVisible(shown && m_hasOptionalSet);
}

void KeyframeIndicatorsRenderable::adjustTransparency(float distance)
{
    // Close up as a key frame's camera does.
    float opacity = KeyframeRenderable::closeUpOpacity(distance);
    if (distance > FadeFar) {
        // Replaces the close-up value: 0.5 at a distance of 31, and 0 from 32 on.
        opacity = 1.0f - std::clamp((distance - FadeFar) * 0.5f, 0.0f, 1.0f);
    }
    for (size_t icon = 0; icon < KeyframeIndicatorsRenderableGeometry::IconCount; ++icon) {
        // The exact comparison is enough: at distances where the opacity stays clamped the same
        // value comes out each time, and no material is set again.
        if (getMaterial(icon).color.a != opacity) {
            rl::auxrenderables::AuxMaterial material = getMaterial(icon);
            material.color.a = opacity;
            setMaterialForIndexgroup(material, icon);
        }
    }
}

void KeyframeIndicatorsRenderable::updateBasedOnCamera(const world::Camera& camera)
{
    const glm::vec3 toCamera = camera.getPosition() - getXForm().getTranslation();
    const float distance = glm::length(toCamera);
    // A viewer exactly at the strip gives no direction, and the division below would yield NaNs.
    if (distance <= 0.0f) {
        return;
    }
    const glm::vec3 d = toCamera / distance;
    // Straight above or below there is no level edge to keep.
    if (1.0f - std::abs(glm::dot(d, util::math::UP)) <= 1e-5f) {
        return;
    }
    // The cross product with UP has no vertical part, which keeps the strip's edge level. It
    // shrinks to nothing as the view turns vertical, so the check above must come before the
    // normalization.
    const glm::vec3 right = glm::normalize(glm::cross(util::math::UP, d));
    const glm::vec3 up = glm::cross(d, right);
    XForm turned = getXForm();
    // Only the x scale is read and applied to all three axes, so the strip has to be scaled
    // uniformly.
    turned.setMatrix(glm::mat3(right, up, -d) * turned.getScale().x);
    if (turned != getXForm()) {
        setXForm(turned);
    }
}

} // namespace vistrel::renderer::capture
