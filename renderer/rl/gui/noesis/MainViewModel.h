#pragma once

// The data context of "main.xaml": navigation state (fly or walk, projection, view sync), the
// visibility of icons, control hints and mini map, the loading-screen and capture states, the
// localised texts of the navigation controls, the control-hint picture that fits the input
// device and projection, and the child view models of the menus. Most properties are views of
// console variables, watched for changes. Render thread only.

#include "rl/gui/kit/EnumConverter.h"
#include "rl/gui/kit/INotifyPropertyChanged.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/kit/Types.h"

#include "foundation/signals/SignalContainer.h"

#include <filesystem>
#include <memory>

class FilesystemBase;

namespace vistrel::ui {
class Localization;
}

namespace vistrel::renderer {
class CVarRegistry;
}
namespace vistrel::renderer::input {
class InputBase;
}
namespace vistrel::renderer::world {
class ISpectator;
}

namespace vistrel::renderer::rl::gui::noesis {

class GuiCaptureState;
class MiniMapViewModel;
class SettingsMenuViewModel;
class ViewExpanderViewModel;

class MainViewModel final : public Noesis::BaseComponent, public Noesis::INotifyPropertyChanged {
    NS_DECLARE_REFLECTION(MainViewModel)
public:
    enum class ControlsHelpVariant : int32_t {
        PC_FULL = 0,
        PC_STANDALONE = 1,
        PC_ORTHOGRAPHIC = 2,
        PC_ORTHOGRAPHIC_STANDALONE = 3,
        GAMEPAD = 4,
        WEB = 5,
        WEB_ORTHOGRAPHIC = 6,
    };

    // `input` and `spectator` may be missing (a renderer without them): no game controller, and
    // walking allowed.
    MainViewModel(CVarRegistry& registry, const FilesystemBase& filesystem, const ui::Localization& localization,
                  std::shared_ptr<input::InputBase> input, GuiCaptureState& captureController,
                  world::ISpectator* spectator, SettingsMenuViewModel* settingsMenuViewModel);
    ~MainViewModel() override;

    Noesis::PropertyChangedEventHandler& PropertyChanged() override { return m_propertyChanged; }

    bool getFlyModeEnabled() const { return m_flyModeEnabled; }
    void setFlyModeEnabled(bool enabled);
    void setFlyMode(bool enabled) { setFlyModeEnabled(enabled); }
    bool getViewSyncEnabled() const;
    const Noesis::String& getNavigationModeTooltip() const { return m_navigationModeTooltip; }
    const Noesis::String& getOrthographicProjectionTooltip() const { return m_orthographicProjectionTooltip; }
    bool getIsLoadingScreenVisible() const;
    bool getIsCapturingActive() const;
    int getProjectionVariant() const;
    void setProjectionVariant(int variant);
    bool getIsOrthographicAvailable() const;
    ControlsHelpVariant getControlsHelpVariant() const { return m_controlsHelpVariant; }
    void setControlsHelpVariant(ControlsHelpVariant variant);
    const Noesis::String& getControlsHelpImageUri() const { return m_controlsHelpImageUri; }
    Noesis::Visibility getIconsVisibility() const;
    Noesis::Visibility getControlsHelpVisibility() const;
    Noesis::Visibility getMiniMapVisibility() const { return m_miniMapVisibility; }
    void setMiniMapVisibility(Noesis::Visibility visibility);
    SettingsMenuViewModel* getSettingsMenuViewModel() const;
    MiniMapViewModel* getMinimapViewModel() const;
    // The mini map's view model, active from now on while `r_miniMap` is on.
    void setMinimapViewModel(MiniMapViewModel* miniMap);
    // The mini map shown (and its instance active) or not.
    void setIsMinimapEnabled(bool enabled);
    ViewExpanderViewModel* getViewExpanderViewModel() const;
    void setViewExpanderViewModel(ViewExpanderViewModel* viewList);
    const Noesis::String& getPerspectiveText() const;
    const Noesis::String& getTwoPointText() const;
    const Noesis::String& getOrthographicText() const;
    const Noesis::String& getCadViewSyncText() const;
    const Noesis::String& getCadLockedOrthoText() const;
    const Noesis::String& getNavigationModeSwitchText() const;
    // The settings square's tool tip: the menu it opens and closes.
    const Noesis::String& getSettingsButtonToolTip() const;

    void connectSignals();
    void configureNavigationModeTooltip();
    void configureOrthographicProjectionAvailability();

private:
    void raise(const char* property);
    bool walkAllowed() const;

    SignalContainer m_signals;
    CVarRegistry& m_registry;
    const FilesystemBase& m_filesystem;
    const ui::Localization& m_localization;
    std::shared_ptr<input::InputBase> m_input;
    GuiCaptureState& m_captureController;
    world::ISpectator* m_spectator;
    bool m_flyModeEnabled = false;
    Noesis::String m_navigationModeTooltip;
    Noesis::String m_orthographicProjectionTooltip;
    ControlsHelpVariant m_controlsHelpVariant = ControlsHelpVariant::PC_FULL;
    Noesis::String m_controlsHelpImageUri;
    Noesis::Visibility m_miniMapVisibility = Noesis::Visibility::Hidden;
    Noesis::PropertyChangedEventHandler m_propertyChanged;
    Noesis::Ptr<SettingsMenuViewModel> m_settingsMenuViewModel;
    Noesis::Ptr<MiniMapViewModel> m_miniMapViewModel;
    Noesis::Ptr<ViewExpanderViewModel> m_viewExpanderViewModel;
};

namespace detail {
MainViewModel::ControlsHelpVariant decideOnControlsHelpVariant(const input::InputBase* input,
                                                               const CVarRegistry& registry);
std::filesystem::path getPathForControlsVariant(const std::filesystem::path& base,
                                                MainViewModel::ControlsHelpVariant variant);
Noesis::String getControlsHelpImageFromControlsHelpVariant(const FilesystemBase& filesystem,
                                                           MainViewModel::ControlsHelpVariant variant);
} // namespace detail

} // namespace vistrel::renderer::rl::gui::noesis

template <>
struct Noesis::EnumNames<vistrel::renderer::rl::gui::noesis::MainViewModel::ControlsHelpVariant> {
    static constexpr const char* Type = "ControlsHelpVariant";
    static std::vector<std::string> Values()
    {
        return {"PC_FULL", "PC_STANDALONE", "PC_ORTHOGRAPHIC", "PC_ORTHOGRAPHIC_STANDALONE",
                "GAMEPAD", "WEB",           "WEB_ORTHOGRAPHIC"};
    }
};
