#pragma once

// What the handle renderables of the editing gizmos share (`CircleRenderable`, `AxisRenderable`,
// `ScaleHandleRenderable`, `RotationRenderable`, and the angle display and the area's handles):
// an auxiliary renderable at its gizmo's position, turned as its kind decides, of a constant size
// on screen, drawn over the scene in its kind's looks: at rest, or lit (under the pointer, or by
// its gizmo). A press on it starts a drag; while pressed, each move of the pointer is reported
// through `dragSignal` until the release or `endClick`. Render thread only.

#include "rl/auxrenderables/BillboardAuxRenderable.h"

#include "foundation/math/Color.h"

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer::editing::placeholder {

class GizmoHandle : public rl::auxrenderables::BillboardAuxRenderable {
public:
    void setPosition(const glm::vec3& position) noexcept { m_position = position; }
    // The turn of its shape (identity: the world axes).
    void setOrientation(const glm::mat3& orientation) noexcept { m_orientation = orientation; }
    const glm::vec3& getPosition() const noexcept { return m_position; }
    const glm::mat3& getOrientation() const noexcept { return m_orientation; }
    const Color& getColour() const noexcept { return m_colour; }
    // Pixels of the image's height that the span -1 to 1 of its shape covers.
    float getScreenSize() const noexcept { return m_screenSize; }

    // Its kind's resting look.
    void initialize() override { applyLook(false); }
    // Stands turned by its orientation at its position, at its size on screen.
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
    // Whether it is drawn in its lit looks now.
    bool isDrawnLit() const noexcept { return m_drawnLit; }

    // The material of a handle that lights itself: unlit as far as the drawer allows and over
    // everything, so that it stays visible inside or behind what it edits; opaque, or half
    // see-through and writing no depth.
    static rl::auxrenderables::AuxMaterial overlayMaterial(const Color& colour, bool translucent = false);

    // (the pointer's movement as the input reports it, or a ring's turn; the pointer's position,
    // 0 to 1 across the view).
    lsignal::signal<void(const glm::vec2&, const glm::vec2&)> dragSignal;

protected:
    // Shown, clickable and highlightable; `initialize` puts on its kind's resting look
    // (`applyLook`).
    GizmoHandle(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour, float screenSize);

    // Its kind's materials at rest or lit (HandleMaterials.h); nothing for a handle that lights
    // itself.
    virtual void applyLook(bool /*lit*/) {}
    // Stands turned by `orientation` at its position, at its size on screen for the camera.
    void place(const glm::mat3& orientation, const world::Camera& camera);

private:
    Color m_colour;
    float m_screenSize;
    glm::vec3 m_position{0.0f};
    glm::mat3 m_orientation{1.0f};
    bool m_lit = false;
    bool m_hovered = false;
    bool m_drawnLit = false;
};

} // namespace vistrel::renderer::editing::placeholder
