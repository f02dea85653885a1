#include "rl/gui/noesis/SettingsMenuViewModel.h"

#include "rl/gui/noesis/GuiServices.h"
#include "rl/gui/noesis/Localization.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/ResetTabCommand.h"

#include "foundation/system/HostApp.h"

#include <cmath>
#include <map>
#include <string>

namespace vistrel::renderer::rl::gui::noesis {

namespace {
// Scales between the smoothing variables and the menu's values.
constexpr float MouseSmoothingScale = 0.0555f;
constexpr float MovementSmoothingScale = 0.1f;

} // namespace

const Noesis::TypeClass* SettingsMenuViewModel::StaticGetClassType()
{
    using VM = SettingsMenuViewModel;
    static const Noesis::TypeClass* type = [] {
        Noesis::TypeBuilder<VM> builder("SettingsMenuViewModel", Noesis::BaseComponent::StaticGetClassType());
#define VISTREL_SETTING(Name, Type, Variable) builder.Prop(#Name, &VM::get##Name, &VM::set##Name);
#include "rl/gui/noesis/SettingsMenuProperties.inc"
#undef VISTREL_SETTING
        builder.Prop("IsVisible", &VM::getIsVisible)
            .Prop("IsWebHostApp", &VM::getIsWebHostApp)
            .Prop("MoonPower", &VM::getMoonPower, &VM::setMoonPower)
            .Prop("MouseSmoothing", &VM::getMouseSmoothing, &VM::setMouseSmoothing)
            .Prop("MovementSmoothing", &VM::getMovementSmoothing, &VM::setMovementSmoothing)
            .Prop("ViewMode", &VM::getViewMode, &VM::setViewMode)
            .Prop("ResetTabCommand", &VM::getResetTabCommand)
            .Prop("ControlsHelpVisibility", &VM::getControlsHelpVisibility);
#define VISTREL_SETTINGS_TEXT(Name, Key) builder.Prop(#Name, &VM::get##Name);
#include "rl/gui/noesis/SettingsMenuTexts.inc"
#undef VISTREL_SETTINGS_TEXT
        return builder.Build();
    }();
    return type;
}

SettingsMenuViewModel::SettingsMenuViewModel(CVarRegistry& registry, const ui::Localization& localization,
                                             GuiCommandQueue& commands)
    : m_registry(registry)
    , m_localization(localization)
    , m_commands(commands)
{
    connectSignals();
    m_resetTabCommand = Noesis::MakePtr<ResetTabCommand>(m_registry, m_initialCvars, m_commands);
    // The snapshot takes the values of the moment the queue runs, before any later write.
    m_commands.enqueueLambda([this] { m_resetTabCommand->updateInitialCvarValues(); });
}

SettingsMenuViewModel::~SettingsMenuViewModel()
{
    m_signals.clearSlots();
}

void SettingsMenuViewModel::raise(const char* property)
{
    m_propertyChanged(this, Noesis::PropertyChangedEventArgs{PropertySymbol(property)});
}

void SettingsMenuViewModel::connectSignals()
{
#define VISTREL_SETTINGS_WATCH(Variable, Property)                                                                     \
    m_registry.Variable.getChangedSignal().create_connection([this] { raise(Property); }, m_signals.obtainSlot());
#include "rl/gui/noesis/SettingsMenuWatches.inc"
#undef VISTREL_SETTINGS_WATCH
}

template <typename T>
void SettingsMenuViewModel::setWithEnqueue(CVarContainer<T>* variable, T value)
{
    m_commands.enqueueLambda([variable, value] { variable->set(value, SignalingMode::Emit); });
}

#define VISTREL_SETTING(Name, Type, Variable)                                                                          \
    Type SettingsMenuViewModel::get##Name() const                                                                      \
    {                                                                                                                  \
        return m_registry.Variable.value;                                                                              \
    }                                                                                                                  \
    void SettingsMenuViewModel::set##Name(Type value)                                                                  \
    {                                                                                                                  \
        setWithEnqueue<Type>(&m_registry.Variable, value);                                                             \
    }
#include "rl/gui/noesis/SettingsMenuProperties.inc"
#undef VISTREL_SETTING

bool SettingsMenuViewModel::getIsVisible() const
{
    const int host = util::GetHostApp();
    return host == 5 || host == 6 || host == 8;
}

bool SettingsMenuViewModel::getIsWebHostApp() const
{
    return util::GetHostApp() == 8;
}

float SettingsMenuViewModel::getMoonPower() const
{
    return std::sqrt(m_registry.g_moonPower.value);
}

void SettingsMenuViewModel::setMoonPower(float value)
{
    setWithEnqueue<float>(&m_registry.g_moonPower, value * value);
    setWithEnqueue<float>(&m_registry.r_starBrightness, value * value);
}

float SettingsMenuViewModel::getMouseSmoothing() const
{
    return m_registry.sp_mouseSmoothing.value / MouseSmoothingScale + 1.0f;
}

void SettingsMenuViewModel::setMouseSmoothing(float value)
{
    setWithEnqueue<float>(&m_registry.sp_mouseSmoothing, (value - 1.0f) * MouseSmoothingScale);
}

float SettingsMenuViewModel::getMovementSmoothing() const
{
    return m_registry.sp_flySmoothing.value / MovementSmoothingScale;
}

void SettingsMenuViewModel::setMovementSmoothing(float value)
{
    setWithEnqueue<float>(&m_registry.sp_flySmoothing, value * MovementSmoothingScale);
}

int SettingsMenuViewModel::getViewMode() const
{
    if (m_registry.r_polystyrolMode.value) {
        return 3;
    }
    if (m_registry.r_paperModelMode.value) {
        return 2;
    }
    return m_registry.r_lightView.value ? 1 : 0;
}

void SettingsMenuViewModel::setViewMode(int mode)
{
    setWithEnqueue<bool>(&m_registry.r_lightView, false);
    setWithEnqueue<bool>(&m_registry.r_paperModelMode, false);
    setWithEnqueue<bool>(&m_registry.r_polystyrolMode, false);
    if (mode == 1) {
        setWithEnqueue<bool>(&m_registry.r_lightView, true);
    } else if (mode == 2) {
        setWithEnqueue<bool>(&m_registry.r_paperModelMode, true);
    } else if (mode == 3) {
        setWithEnqueue<bool>(&m_registry.r_polystyrolMode, true);
    }
}

ResetTabCommand* SettingsMenuViewModel::getResetTabCommand() const
{
    return m_resetTabCommand;
}

Noesis::Visibility SettingsMenuViewModel::getControlsHelpVisibility() const
{
    return m_registry.showIcons.value ? Noesis::Visibility::Visible : Noesis::Visibility::Hidden;
}

#define VISTREL_SETTINGS_TEXT(Name, Key)                                                                               \
    const Noesis::String& SettingsMenuViewModel::get##Name() const                                                     \
    {                                                                                                                  \
        return m_localization.getValue(Key);                                                                           \
    }
#include "rl/gui/noesis/SettingsMenuTexts.inc"
#undef VISTREL_SETTINGS_TEXT

} // namespace vistrel::renderer::rl::gui::noesis
