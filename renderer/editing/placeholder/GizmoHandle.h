#pragma once

// One handle of an editing gizmo: an auxiliary renderable at the gizmo's position, along the
// world axes or turned as it is told, of a constant size on screen, drawn over the scene: a faint
// tint at rest, its full colour under the pointer or when its gizmo lights it. A press on it
// starts a drag; while pressed, each move of the pointer is reported through `dragSignal` until
// the release or `endClick`. Render thread only.

#include "rl/auxrenderables/AuxRenderable.h"

#include "foundation/math/Color.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer::editing::placeholder {

class GizmoHandle : public rl::auxrenderables::AuxRenderable {
public:
    // Its materials at rest and lit (HandleMaterials.h): an arrow or the translation gizmo's
    // ring in its colour, a rotation ring, a centre, a scale arrow, the scale gizmo's centre;
    // or `overlayMaterial` in its colour throughout, for handles that light themselves.
    enum class Look { Axis, RotationAxis, Circle, ScaleHandle, ScaleCircle, Overlay };

    // `screenSize`: pixels of the image's height that the span -1 to 1 of its shape covers.
    GizmoHandle(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, float screenSize,
                Look look = Look::Axis);

    void setPosition(const glm::vec3& position) noexcept { m_position = position; }
    // The turn of its shape (identity: the world axes).
    void setOrientation(const glm::mat3& orientation) noexcept { m_orientation = orientation; }
    // Whether its shape's XY plane turns to face the camera each frame (its orientation then
    // unused), as the centre's dot and ring do.
    void setFacesCamera(bool faces) noexcept { m_facesCamera = faces; }
    // Whether it turns by half a turn about `flipAxis` whenever `facingDirection` (of its shape,
    // as turned so far) points away from the camera, so that it shows the camera its side:
    // an arrow then points to the camera's side of its axis. `whileDragged`: also while pressed.
    void setFlipping(const glm::vec3& facingDirection, const glm::vec3& flipAxis, bool whileDragged) noexcept;
    // The half turns taken so far (identity for none or an even number).
    const glm::mat3& getFlipRotation() const noexcept { return flipRotation; }
    const glm::vec3& getPosition() const noexcept { return m_position; }
    const glm::mat3& getOrientation() const noexcept { return m_orientation; }
    const Color& getColour() const noexcept { return m_colour; }

    void updateBasedOnCamera(const world::Camera& camera) override;
    // Drawn over the scene and picked as drawn: a body of its own kind, which the picking and
    // placement rays of the scene pass by.
    physics::CollisionType getCollisionGroup() const override { return physics::CollisionType::GIZMO; }
    void onMouseMove(const glm::vec2& delta, const glm::vec2& pointer) override;
    void onMouseOver(const glm::vec3& position, bool changed) override;
    void onMouseOut() override;
    // Lit by its gizmo: drawn as under the pointer.
    void setLit(bool lit);
    bool isLit() const noexcept { return m_lit; }
    // Whether it is drawn in its lit materials now.
    bool isDrawnLit() const noexcept { return m_drawnLit; }

    // The material of a handle: unlit as far as the drawer allows and over everything, so that a
    // handle stays visible inside or behind what it edits; opaque, or half see-through and
    // writing no depth.
    static rl::auxrenderables::AuxMaterial overlayMaterial(const Color& colour, bool translucent = false);

    // (the pointer's movement as the input reports it, or a ring's turn; the pointer's position,
    // 0 to 1 across the view).
    lsignal::signal<void(const glm::vec2&, const glm::vec2&)> dragSignal;

protected:
    // Stands turned by `orientation` at its position, at its size on screen for the camera.
    void place(const glm::mat3& orientation, const world::Camera& camera);

private:
    Color m_colour;
    float m_screenSize;
    glm::vec3 m_position{0.0f};
    glm::mat3 m_orientation{1.0f};
    bool m_facesCamera = false;
    bool m_flips = false;
    bool m_flipsWhileDragged = false;
    glm::vec3 facingDirection{0.0f};
    glm::vec3 flipAxis{0.0f};
    glm::mat3 flipRotation{1.0f};
    void applyLook(bool lit);

    Look m_look;
    bool m_lit = false;
    bool m_hovered = false;
    bool m_drawnLit = false;
};

} // namespace vistrel::renderer::editing::placeholder
