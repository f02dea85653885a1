#pragma once

// Moving one placed placeholder with the translation gizmo. Dragging the centre slides the
// placeholder over the surfaces under the pointer, found by rays on the physics worker (one at a
// time, never waited for: the newest answered ray places it, each frame too, and a pointer that
// moved on meanwhile sends the next; a ray into the sky leaves it). Dragging an arrow moves the
// placeholder along its world axis: the pointer's ray meets a plane that holds the axis and
// faces the camera, and the point grabbed on the arrow stays under the pointer. Dragging the
// ring turns it about the vertical axis through its origin by the ring's turns (a radian per 100
// units of the pointer's horizontal movement, shown as a pie while the drag lasts), snapped
// toward zero to whole steps of `sel_assetRotationSnapping` degrees when that is set. The
// centre and the arrows hold the pointer hidden while dragged, the ring shows the move cursor.
// The transformed function hears the
// transform at most once per half second of a drag, never in its first half second. Each frame
// while idle the arrow that points almost straight at the camera is hidden. Render thread only.

#include "editing/placeholder/PlaceholderEditingCursor.h"
#include "physics/RayTestResult.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <future>
#include <optional>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::control {
class CameraControl;
}
namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderablesManager;
}
namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer::editing::placeholder {

class TranslationGizmo;

class PlaceholderTranslationCursor : public PlaceholderEditingCursor {
public:
    struct TranslationPlane {
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
        glm::vec3 axis{0.0f};
        std::optional<glm::vec3> rayPlaneIntersection(const glm::vec3& origin, const glm::vec3& direction) const;
    };

    PlaceholderTranslationCursor(const world::EntityId& id,
                                 const std::shared_ptr<rl::auxrenderables::AuxRenderable>& placeholder,
                                 const vistrel::control::CameraControl& cameraControl, TransformedFunction transformed,
                                 StatusFunction status, rl::auxrenderables::AuxRenderablesManager& manager,
                                 const CVarRegistry& registry, physics::IPhysics* physics = nullptr);
    ~PlaceholderTranslationCursor() override;

    void updateInput(const world::Camera& camera) override;
    void displayGizmo() const override;
    void hideGizmo() const override;
    const TranslationGizmo& getGizmo() const noexcept { return *m_gizmo; }
    std::string_view getName() const noexcept override { return "PlaceholderTranslationCursor"; }

    // The plane through `point` that holds `axis` and faces `viewDirection` as far as it can.
    static TranslationPlane createTranslationPlane(const glm::vec3& viewDirection, const glm::vec3& point,
                                                   const glm::vec3& axis);
    // The angle in radians that an accumulated turn of `radians` comes to with a snapping step
    // of `stepDegrees` (0: none): whole degrees, less their remainder of the step, so toward 0.
    static float snappedAngle(float radians, int stepDegrees) noexcept;

    // What a free move's ray gave: whether it has answered, whether it met a surface, and where.
    struct MouseoverResult {
        bool ready = false;
        bool hit = false;
        glm::vec3 position{0.0f};
    };
    // Starts a ray through `screenPosition` (0 to 1 across the view) unless one is pending, and
    // answers the pending one's result once it is there (without waiting).
    MouseoverResult tryGetMouseoverResult(const glm::vec2& screenPosition, const world::Camera& camera);

private:
    // The free move: places the placeholder where an answered ray met a surface, and sends the
    // next ray when the pointer has moved on. Without physics nothing moves.
    void followSurface(const world::Camera& camera);
    void dragStarted();
    // (the handle's movement or the ring's turn, the pointer's position)
    void dragged(const glm::vec2& delta, const glm::vec2& pointer);

    std::shared_ptr<TranslationGizmo> m_gizmo;
    const vistrel::control::CameraControl& m_cameraControl;
    TransformedFunction m_transformed;
    const CVarRegistry& m_registry;
    TranslationPlane translationPlane;
    float accumulatedRotation = 0.0f;
    // From the grabbed point, on the plane, to the placeholder's origin.
    glm::vec3 m_dragOffset{0.0f};
    physics::IPhysics* m_physics;
    std::optional<std::future<physics::RayTestResult>> pendingMouseoverRay;
    // The pointer of the free move (converted) and the one the pending ray went through.
    std::optional<glm::vec2> m_surfacePointer;
    glm::vec2 m_rayPointer{0.0f};
};

} // namespace vistrel::renderer::editing::placeholder
