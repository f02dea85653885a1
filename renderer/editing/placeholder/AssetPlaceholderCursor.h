#pragma once

// Single asset placement: where the chosen placeholder model would stand under the mouse pointer.
// The surface under the pointer is found by ray tests on the physics worker, at most one in
// flight: the per-frame input step fires one at the pointer, `preUpdate` takes its answer into
// the preview (the pointer becomes a dot over a surface), and a click waits at most
// `phys_raycastTimeout` milliseconds for its own ray and answers the placement at the hit point;
// when the ray takes longer, the click stays pending and `preUpdate` answers it with the ray.
// A click is refused while the camera moves, and after a drag with the left button until the
// next frame without it, so that turning the view places nothing.
//
// The preview's drawing belongs to the auxiliary renderables, which this renderer does not have:
// the cursor keeps the preview's placement and visibility without drawing it.
//
// Threads: all on the render thread or under the render window's gui mutex (the input's
// dispatch); the owner serialises the calls.

#include "api/public/CameraParams.h"
#include "api/public/VistrelPlaceholderTypes.h"
#include "foundation/math/XForm.h"
#include "physics/RayTestResult.h"
#include "world/entities/EntityId.h"

#include <future>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::control {
class CameraControl;
}
namespace vistrel::physics {
class IPhysics;
}
namespace vistrel::renderer::world {
class Camera;
}
namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderable;
}
namespace vistrel::renderer::input {
class InputBase;
class MousePointerControl;
struct InputEvent;
} // namespace vistrel::renderer::input

namespace vistrel::renderer::editing::placeholder {

namespace detail {
// The placement preview's look on index group 0: light grey, partly see-through, glowing grey.
void setAuxRenderableMaterial(rl::auxrenderables::AuxRenderable& renderable);
} // namespace detail

class AssetPlaceholderCursor {
public:
    struct MouseOverResult {
        bool ready = false;
        bool hit = false;
        glm::vec3 position{0.0f};
    };

    // The pointer's dot while the preview stands on a surface.
    static constexpr const wchar_t* DotCursor = L"Vistrel\\Standard\\icons\\dot.cur";

    // The input may be empty (no pointer requests then).
    AssetPlaceholderCursor(const CVarRegistry& registry, const physics::IPhysics& physics,
                           const std::shared_ptr<input::InputBase>& input, const control::CameraControl& cameraControl,
                           const world::EntityId& modelId);
    ~AssetPlaceholderCursor();
    AssetPlaceholderCursor(const AssetPlaceholderCursor&) = delete;
    AssetPlaceholderCursor& operator=(const AssetPlaceholderCursor&) = delete;

    void updateInput(const world::Camera& camera);
    // Takes a ray's answer into the preview; the placement of a pending click that it answers.
    std::optional<PlaceholderTransformation> preUpdate();
    void handleMouseMove(const input::InputEvent& event);
    // The placement of the click, when it places the model.
    std::optional<PlaceholderTransformation> handleMouseClick(const input::InputEvent& event,
                                                              const world::Camera& camera);

    MouseOverResult getMouseOverResult();
    MouseOverResult getSynchronousMouseOverResult(const input::InputEvent& event, const world::Camera& camera);
    void fireAsyncMouseOverRay(const glm::vec2& position, const world::Camera& camera);
    void updateAbortState(const world::Camera& camera);

    const world::EntityId& getModelId() const noexcept { return m_modelId; }
    // Where the preview stands, and whether it shows (it hides while the pointer is over nothing).
    const XForm& getPreviewTransform() const noexcept { return m_preview; }
    bool isPreviewVisible() const noexcept { return m_previewVisible; }
    bool isAborted() const noexcept { return m_aborted; }

private:
    std::optional<PlaceholderTransformation> placementAt(const MouseOverResult& result);

    const CVarRegistry& m_registry;
    const physics::IPhysics& m_physics;
    std::shared_ptr<input::InputBase> m_input;
    const control::CameraControl& m_cameraControl;
    std::shared_ptr<input::MousePointerControl> m_pointerControl;
    world::EntityId m_modelId;
    XForm m_preview;
    bool m_previewVisible = false;
    bool m_aborted = false;
    bool m_clickPending = false;
    glm::vec2 m_mousePosition{0.0f};
    CameraParams m_lastCameraParams;
    std::optional<std::future<physics::RayTestResult>> m_pendingRay;
};

} // namespace vistrel::renderer::editing::placeholder
