#pragma once

// Picks model instances under the mouse pointer. While a selection mode is on (`sel_mode` not 0)
// it casts one ray at a time from the camera through the resting pointer, keeps the hovered
// element with a hover effect, selects it on a click (left or right; a right click also asks
// the host for its context menu) and reports hover and selection to the host's callback while
// the mode is 1. The effect maps the interface writes are copied once per frame into snapshots,
// merged with the selection first, for the highlight to read.
//
// Threads: the mouse handlers run where input is dispatched (the application's thread), the
// effect operations on the interface caller's thread, `update` and the console-variable
// observers on the render thread. One recursive mutex serialises all of them; the callbacks are
// called under it (on the render thread for hover and selection, on the input's thread for the
// context menu), so a callback may call the effect operations again.

#include "editing/selection/ISelectionHandler.h"
#include "editing/selection/ModelInstanceElement.h"

#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "physics/RayTestResult.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::control {
class CameraControl;
}
namespace vistrel::physics {
class IPhysics;
}
namespace vistrel::renderer::input {
class InputMapping;
class MousePointerControl;
struct InputEvent;
} // namespace vistrel::renderer::input
namespace vistrel::renderer::world {
class ModelEntity;
}

namespace vistrel::renderer::editing::selection {

// A highlight: kind 1 is a colour over the element (colour with its strength in alpha, and the
// highlight's integer mode).
struct SelectionEffect {
    std::uint32_t kind = 1;
    glm::vec4 colour{0.0f};
    std::uint32_t mode = 2;
    bool operator==(const SelectionEffect&) const = default;
};

namespace detail {
// Multi-asset placement filling an area by flood fill.
bool isFloodFillSelectionActive(const CVarRegistry& registry);
// Some interaction mode is on.
bool isSelectionActive(const CVarRegistry& registry);
// Picked elements keep their index collector: its debugging mode or flood fill.
bool selectIndexCollector(const CVarRegistry& registry);
} // namespace detail

class SelectionHandler : public ISelectionHandler {
public:
    using EffectMap = std::unordered_map<ModelInstanceElement, SelectionEffect, ModelInstanceElementHash>;

    static const SelectionEffect HoverEffect;
    static const SelectionEffect SelectedEffect;

    SelectionHandler(const ::vistrel::control::CameraControl& cameraControl, const physics::IPhysics& physics,
                     CVarRegistry& registry, const std::shared_ptr<input::InputMapping>& input);
    ~SelectionHandler() override;
    SelectionHandler(const SelectionHandler&) = delete;
    SelectionHandler& operator=(const SelectionHandler&) = delete;

    void stopSelection() override;
    int activateModelHoverEffect(const world::EntityId& entity) override;
    int deactivateModelHoverEffect(const world::EntityId& entity) override;
    void deactivateAllHoverEffects() override;
    int activateModelSelectionEffect(const world::EntityId& entity) override;
    int deactivateModelSelectionEffect(const world::EntityId& entity) override;
    void deactivateAllSelectionEffects() override;
    void registerModelSelectionStatusChangeCallback(EntitySelectionStatusChangeCallback callback) override;
    void registerContextMenuOpenCallback(ContextMenuOpenCallback callback) override;

    int activateModelHoverEffect(const ModelInstanceElement& element);
    int activateModelSelectionEffect(const ModelInstanceElement& element);
    int deactivateModelHoverEffect(const ModelInstanceElement& element);
    int deactivateModelSelectionEffect(const ModelInstanceElement& element);
    bool isValidModelEntity(const ModelInstanceElement& element) const;

    // Render thread: the instances the selection may pick, with their models' usage types.
    void updateModelEntityLookup(const std::vector<std::shared_ptr<world::ModelEntity>>& entities);
    // Render thread, once per frame after the physics step.
    void update();

    // Bound by the input handler: pointer moved or left, button down, click.
    void handleMouseMove(const input::InputEvent& event);
    void handleMouseDown(const input::InputEvent& event);
    void handleMouseClick(const input::InputEvent& event);

    // The frame's effects (selection over hover); render thread.
    const EffectMap& getModelsWithEffects() const { return m_modelsWithEffects; }
    std::vector<ModelInstanceElement> getSelectedModelInstanceElements() const;
    std::optional<ModelInstanceElement> getHoveredElement() const;
    std::optional<ModelInstanceElement> getLastSelectedElement() const;

    lsignal::signal<void(bool)> areaSelectionStateSignal;
    lsignal::signal<void()> areaSelectionChangedSignal;

private:
    ModelInstanceElement applySelectionSettings(ModelInstanceElement element) const;
    int activate(EffectMap& effects, const ModelInstanceElement& element, const SelectionEffect& effect);
    int deactivate(EffectMap& effects, const ModelInstanceElement& element);
    void updateEntitySelection();
    void takeRayResult(const physics::RayTestResult& result);
    ModelInstanceElement getModelInstanceElementForRayCastResult(const physics::RayTestResult& result) const;
    bool tryQueueSelectionRaycast();
    void loseHover();
    void selectHoveredModelEntity();
    void setLastSelectedEntitySelected();
    void onModeChanged(int mode);
    void notify(const world::EntityId& entity, SelectionStatusChange status, const glm::vec3& position) const;
    void notifyHoverLost() const;
    void requestBucketCursor(bool on);

    const ::vistrel::control::CameraControl& m_cameraControl;
    const physics::IPhysics& m_physics;
    CVarRegistry& m_registry;
    std::weak_ptr<input::InputMapping> m_input;
    std::unordered_map<world::EntityId, std::uint64_t> m_modelEntityLookup;
    std::shared_ptr<input::MousePointerControl> m_pointerControl;
    mutable std::recursive_mutex m_mutex;
    EntitySelectionStatusChangeCallback m_statusCallback = nullptr;
    ContextMenuOpenCallback m_contextMenuCallback = nullptr;
    EffectMap m_pendingHover;
    EffectMap m_pendingSelection;
    EffectMap m_hoverSnapshot;
    EffectMap m_selectionSnapshot;
    EffectMap m_modelsWithEffects;
    bool m_pointerSteady = false;
    glm::vec2 m_lastPointerPosition{0.0f};
    std::optional<std::future<physics::RayTestResult>> m_pendingRay;
    std::optional<ModelInstanceElement> m_hovered;
    std::optional<ModelInstanceElement> m_lastSelected;
    glm::vec3 m_lastHitPosition{0.0f};
    float m_pointerTravel = 0.0f;
    bool m_selectionRayPending = false;
    SignalContainer m_signals;
};

} // namespace vistrel::renderer::editing::selection
