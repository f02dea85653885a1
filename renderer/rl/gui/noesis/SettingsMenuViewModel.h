#pragma once

// The data context of the settings menu: every value of the menu as a property bound to a
// console variable (or a small group of them), the menu's localised texts, and the tab reset
// command. Reads go straight to the variables; writes are queued as commands that set the
// variable when the render loop next runs its command queue; every signalling change of a
// watched variable comes back as a property notification. Render thread only.

#include "rl/gui/kit/INotifyPropertyChanged.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/kit/Types.h"
#include "rl/gui/noesis/GuiServices.h"

#include "cvars/CVarRegistry.h"

#include "foundation/signals/SignalContainer.h"

namespace vistrel::ui {
class Localization;
}

namespace vistrel::renderer::rl::gui::noesis {

class ResetTabCommand;

class SettingsMenuViewModel final : public Noesis::BaseComponent, public Noesis::INotifyPropertyChanged {
    NS_DECLARE_REFLECTION(SettingsMenuViewModel)
public:
    SettingsMenuViewModel(CVarRegistry& registry, const ui::Localization& localization, GuiCommandQueue& commands);
    ~SettingsMenuViewModel() override;

    Noesis::PropertyChangedEventHandler& PropertyChanged() override { return m_propertyChanged; }

#define VISTREL_SETTING(Name, Type, Variable)                                                                          \
    Type get##Name() const;                                                                                            \
    void set##Name(Type value);
#include "rl/gui/noesis/SettingsMenuProperties.inc"
#undef VISTREL_SETTING
    bool getIsVisible() const;
    bool getIsWebHostApp() const;
    float getMoonPower() const;
    void setMoonPower(float value);
    float getMouseSmoothing() const;
    void setMouseSmoothing(float value);
    float getMovementSmoothing() const;
    void setMovementSmoothing(float value);
    int getViewMode() const;
    void setViewMode(int mode);
    ResetTabCommand* getResetTabCommand() const;
    Noesis::Visibility getControlsHelpVisibility() const;
#define VISTREL_SETTINGS_TEXT(Name, Key) const Noesis::String& get##Name() const;
#include "rl/gui/noesis/SettingsMenuTexts.inc"
#undef VISTREL_SETTINGS_TEXT

    // Queues a signalling set of the variable.
    template <typename T>
    void setWithEnqueue(CVarContainer<T>* variable, T value);

private:
    void connectSignals();
    void raise(const char* property);

    SignalContainer m_signals;
    CVarRegistry& m_registry;
    CVarRegistry m_initialCvars;
    const ui::Localization& m_localization;
    // The renderer's queue through a guard: writes and resets queued by a menu that is gone are
    // dropped (they would reach the menu's snapshot registry).
    GuardedCommandQueue m_commands;
    Noesis::PropertyChangedEventHandler m_propertyChanged;
    Noesis::Ptr<ResetTabCommand> m_resetTabCommand;
};

} // namespace vistrel::renderer::rl::gui::noesis
