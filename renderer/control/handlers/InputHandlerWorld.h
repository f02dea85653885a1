#pragma once

// The pointer bindings of the objects in the scene: the auxiliary renderables drawn over it
// (gizmos, annotations, icons) and the placeholder editing layer. Each event binding passes the
// viewer's current camera and does nothing while input is blocked; each target also gets one
// update per input update (render thread). None of them exists with `i_onlyFlyingControls` set
// at construction; the placeholders' bindings do not exist on the reduced web path (`sys_gpu` 6).
// A target left null has no bindings. The targets must outlive the handler; the update
// connections end with it.

#include "control/handlers/IAuxRenderablesInput.h"
#include "control/handlers/IPlaceholderInput.h"
#include "control/handlers/InputHandlerBase.h"

#include "foundation/signals/SignalContainer.h"

#include <glm/vec2.hpp>

namespace vistrel::renderer::input {

class InputHandlerWorld : public virtual InputHandlerBase, private SignalContainer {
public:
    // The first five arguments build the shared base when the handler stands alone.
    InputHandlerWorld(CVarRegistry& registry, FrameDurationSource frameSeconds, world::TimeOfDay& timeOfDay,
                      std::shared_ptr<InputMapping> mapping, world::ISpectator& spectator,
                      IPlaceholderInput* placeholders, IAuxRenderablesInput* renderables);
    ~InputHandlerWorld() override;

    bool isPressPendingInScene() const override { return m_renderables != nullptr && m_renderables->isPressPending(); }

private:
    void connectRenderablesInputHandling(IAuxRenderablesInput& renderables);
    void registerPlaceholderInput(IPlaceholderInput& placeholders);
    void connectUpdate(std::function<void()> update);

    // The position of the latest pointer movement (0 to 1 across the viewport), kept also while
    // input is blocked so the first update after it uses where the pointer is now.
    glm::vec2 m_lastPointerPosition{0.0f};
    IAuxRenderablesInput* m_renderables = nullptr;
};

} // namespace vistrel::renderer::input
