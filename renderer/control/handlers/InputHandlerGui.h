#pragma once

// The bindings of the overlays and the in-viewport user interface: H shows and hides the icons
// and control hints; Page Down and Page Up (and controller buttons 1 and 0) step through the
// saved views of the attached user interface. None of them exists with `i_onlyFlyingControls`
// set at construction.

#include "control/handlers/IViewListInput.h"
#include "control/handlers/InputHandlerBase.h"

#include <atomic>

namespace vistrel::renderer::input {

class InputHandlerGui : public virtual InputHandlerBase {
public:
    // The five arguments build the shared base when the handler stands alone.
    InputHandlerGui(CVarRegistry& registry, FrameDurationSource frameSeconds, world::TimeOfDay& timeOfDay,
                    std::shared_ptr<InputMapping> mapping, world::ISpectator& spectator);

    // Attaches the user interface's view list, or detaches it with null; not owned.
    void setGui(IViewListInput* gui) noexcept { m_gui.store(gui); }

private:
    void registerGuiInput();
    void stepViews(bool next) const;

    std::atomic<IViewListInput*> m_gui{nullptr};
};

} // namespace vistrel::renderer::input
