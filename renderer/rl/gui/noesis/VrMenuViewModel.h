#pragma once

// The data context of the menu shown inside a headset: a strip of tabs (navigation, favourite
// views, map, camera, settings) whose state lives in console variables. It translates between
// the XAML's bindings and the variables, the world's favourite views, the time of day and the
// mini map (whose view model it owns). Tab 0 is the collapsed menu, 3 the map. The layer that
// places it in the headset feeds `updateMenuInLookatFocus` with its clock. Render thread only.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/BaseCommand.h"
#include "rl/gui/kit/INotifyPropertyChanged.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/kit/Types.h"
#include "rl/gui/noesis/MiniMapViewModel.h"

#include "foundation/signals/SignalContainer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistrel::ui {
class Localization;
}

namespace vistrel::renderer::world {
class EntityId;
class ViewDataManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::gui::noesis {

class VrMenuViewModel final : public Noesis::BaseComponent, public Noesis::INotifyPropertyChanged {
    NS_DECLARE_REFLECTION(VrMenuViewModel)
public:
    static constexpr std::int32_t MapTab = 3;

    // All but `views` (which may be null) must outlive the view model. Leaves the menu collapsed
    // and the screen-corner mini map off.
    VrMenuViewModel(CVarRegistry& registry, const ui::Localization& localization, world::ViewDataManager* views,
                    world::ISpectator& spectator, overlay::MiniMapBase& miniMap);
    ~VrMenuViewModel() override;

    Noesis::PropertyChangedEventHandler& PropertyChanged() override { return m_propertyChanged; }

    bool getIsMenuVisible() const;
    void setIsMenuVisible(bool visible);
    std::int32_t getSelectedTabIndex() const noexcept { return m_selectedTabIndex; }
    void setSelectedTabIndex(std::int32_t index);
    bool getFlymodeEnabled() const;
    void setFlymodeEnabled(bool enabled);
    bool getRoomscaleEnabled() const;
    void setRoomscaleEnabled(bool enabled);
    std::int32_t getCameraMode() const;
    void setCameraMode(std::int32_t mode);
    bool getWhiteModeEnabled() const;
    void setWhiteModeEnabled(bool enabled);
    float getOutlineStrength() const;
    void setOutlineStrength(float strength);
    Noesis::BaseCommand* getRecenterTrackingCommand() const { return m_recenterCommand.GetPtr(); }
    const Noesis::String& getViewName() const noexcept { return m_viewName; }
    // The hour wrapped into the day, [0, 24).
    float getHour() const;
    void setHour(float hour);
    MiniMapViewModel* getMiniMapViewModel() const { return m_miniMapViewModel.GetPtr(); }
#define VISTREL_VR_MENU_TEXT(Name, Key) const Noesis::String& get##Name() const;
#include "rl/gui/noesis/VrMenuTexts.inc"
#undef VISTREL_VR_MENU_TEXT

    // Whether the menu is in the user's look-at focus, at `now` seconds of the caller's clock:
    // an open menu out of focus for `vr_menuCollapseTime` collapses.
    void updateMenuInLookatFocus(bool inFocus, double now);
    // Names the favourite view at the index (the empty name past the last one).
    void selectView(std::size_t index);
    // Moves the viewer to the favourite view at the index at once; an index past the last one
    // does nothing.
    void activateView(std::size_t index) const;
    void recenterTracking() const;

    // The favourite views' ids in the order the menu shows them (ascending).
    static std::vector<world::EntityId> favouriteViewOrder(const world::ViewDataManager* views);
    world::ViewDataManager* getViewDataManager() const noexcept
    {
        return m_views;
    }
    CVarRegistry& getRegistry() const noexcept
    {
        return m_registry;
    }

private:
    void connectSignals();
    void raise(const char* name);
    template <typename Variable, typename Value>
    void setVariable(Variable& variable, Value value, const char* property);

    SignalContainer m_signals;
    CVarRegistry& m_registry;
    const ui::Localization& m_localization;
    world::ViewDataManager* m_views;
    world::ISpectator& m_spectator;
    overlay::MiniMapBase& m_miniMap;
    Noesis::PropertyChangedEventHandler m_propertyChanged;
    Noesis::Ptr<MiniMapViewModel> m_miniMapViewModel;
    double m_lastLookatTime = 0.0;
    std::int32_t m_selectedTabIndex = 0;
    Noesis::Ptr<Noesis::BaseCommand> m_recenterCommand;
    Noesis::String m_viewName;
};

} // namespace vistrel::renderer::rl::gui::noesis
