#include "rl/gui/noesis/VrMenuViewModel.h"

#include "rl/gui/noesis/JumpToViewCommand.h"
#include "rl/gui/noesis/Localization.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"
#include "rl/gui/noesis/SimpleCommand.h"

#include "control/views/ViewDataManager.h"
#include "cvars/CVarRegistry.h"
#include "foundation/text/StringUtils.h"
#include "world/time/TimeOfDay.h"

#include <algorithm>

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* VrMenuViewModel::StaticGetClassType()
{
    using VM = VrMenuViewModel;
    static const Noesis::TypeClass* type = [] {
        Noesis::TypeBuilder<VM> builder("VrMenuViewModel", Noesis::BaseComponent::StaticGetClassType());
        builder.Prop("IsMenuVisible", &VM::getIsMenuVisible, &VM::setIsMenuVisible)
            .Prop("SelectedTabIndex", &VM::getSelectedTabIndex, &VM::setSelectedTabIndex)
            .Prop("FlymodeEnabled", &VM::getFlymodeEnabled, &VM::setFlymodeEnabled)
            .Prop("RoomscaleEnabled", &VM::getRoomscaleEnabled, &VM::setRoomscaleEnabled)
            .Prop("CameraMode", &VM::getCameraMode, &VM::setCameraMode)
            .Prop("WhiteModeEnabled", &VM::getWhiteModeEnabled, &VM::setWhiteModeEnabled)
            .Prop("OutlineStrength", &VM::getOutlineStrength, &VM::setOutlineStrength)
            .Prop("RecenterTrackingCommand", &VM::getRecenterTrackingCommand)
            .Prop("ViewName", &VM::getViewName)
            .Prop("Hour", &VM::getHour, &VM::setHour)
            .Prop("MiniMapViewModel", &VM::getMiniMapViewModel);
#define VISTREL_VR_MENU_TEXT(Name, Key) builder.Prop(#Name, &VM::get##Name);
#include "rl/gui/noesis/VrMenuTexts.inc"
#undef VISTREL_VR_MENU_TEXT
        return builder.Build();
    }();
    return type;
}

VrMenuViewModel::VrMenuViewModel(CVarRegistry& registry, const ui::Localization& localization,
                                 world::ViewDataManager* views, world::ISpectator& spectator,
                                 overlay::MiniMapBase& miniMap)
    : m_registry(registry)
    , m_localization(localization)
    , m_views(views)
    , m_spectator(spectator)
    , m_miniMap(miniMap)
    , m_miniMapViewModel(Noesis::MakePtr<MiniMapViewModel>(registry, miniMap, spectator))
{
    m_recenterCommand = Noesis::MakePtr<SimpleCommand<std::function<void()>>>([this] { recenterTracking(); });
    if (m_registry.vr_menuExpanded.value) {
        m_registry.vr_menuExpanded.set(false, SignalingMode::Emit);
        raise("IsMenuVisible");
    }
    connectSignals();
    m_registry.r_miniMap.set(false, SignalingMode::Emit);
}

VrMenuViewModel::~VrMenuViewModel()
{
    if (m_selectedTabIndex == MapTab) {
        m_miniMapViewModel->setIsInstanceActive(false);
    }
    m_signals.clearSlots();
}

void VrMenuViewModel::raise(const char* name)
{
    m_propertyChanged(this, Noesis::PropertyChangedEventArgs{PropertySymbol(name)});
}

void VrMenuViewModel::connectSignals()
{
    const auto raiseOnChange = [this](const CVarBase& variable, const char* property) {
        variable.getChangedSignal().create_connection([this, property] { raise(property); }, m_signals.obtainSlot());
    };
    raiseOnChange(m_registry.sp_fly, "FlymodeEnabled");
    raiseOnChange(m_registry.vr_roomScale, "RoomscaleEnabled");
    raiseOnChange(m_registry.vr_captureMode, "CameraMode");
    raiseOnChange(m_registry.r_paperModelMode, "WhiteModeEnabled");
    raiseOnChange(m_registry.r_outlines, "OutlineStrength");
    raiseOnChange(m_registry.g_hour, "Hour");
}

template <typename Variable, typename Value>
void VrMenuViewModel::setVariable(Variable& variable, Value value, const char* property)
{
    // A NaN never equals the held value: it goes to the variable, which refuses it.
    if (variable.value == value) {
        return;
    }
    variable.set(value, SignalingMode::Emit);
    raise(property);
}

bool VrMenuViewModel::getIsMenuVisible() const
{
    return m_registry.vr_menuExpanded.value;
}

void VrMenuViewModel::setIsMenuVisible(bool visible)
{
    setVariable(m_registry.vr_menuExpanded, visible, "IsMenuVisible");
}

void VrMenuViewModel::setSelectedTabIndex(std::int32_t index)
{
    if (index == m_selectedTabIndex) {
        return;
    }
    if (index == MapTab || m_selectedTabIndex == MapTab) {
        m_miniMapViewModel->setIsInstanceActive(index == MapTab);
    }
    m_selectedTabIndex = index;
    if ((index > 0) != m_registry.vr_menuExpanded.value) {
        m_registry.vr_menuExpanded.set(index > 0, SignalingMode::Emit);
        raise("IsMenuVisible");
    }
    raise("SelectedTabIndex");
}

bool VrMenuViewModel::getFlymodeEnabled() const
{
    return m_registry.sp_fly.value;
}

void VrMenuViewModel::setFlymodeEnabled(bool enabled)
{
    setVariable(m_registry.sp_fly, enabled, "FlymodeEnabled");
}

bool VrMenuViewModel::getRoomscaleEnabled() const
{
    return m_registry.vr_roomScale.value;
}

void VrMenuViewModel::setRoomscaleEnabled(bool enabled)
{
    setVariable(m_registry.vr_roomScale, enabled, "RoomscaleEnabled");
}

std::int32_t VrMenuViewModel::getCameraMode() const
{
    return m_registry.vr_captureMode.value;
}

void VrMenuViewModel::setCameraMode(std::int32_t mode)
{
    setVariable(m_registry.vr_captureMode, mode, "CameraMode");
}

bool VrMenuViewModel::getWhiteModeEnabled() const
{
    return m_registry.r_paperModelMode.value;
}

void VrMenuViewModel::setWhiteModeEnabled(bool enabled)
{
    setVariable(m_registry.r_paperModelMode, enabled, "WhiteModeEnabled");
}

float VrMenuViewModel::getOutlineStrength() const
{
    return m_registry.r_outlines.value;
}

void VrMenuViewModel::setOutlineStrength(float strength)
{
    setVariable(m_registry.r_outlines, strength, "OutlineStrength");
}

float VrMenuViewModel::getHour() const
{
    return world::TimeOfDay::CalculateHourWithinDay(m_registry.g_hour.value);
}

void VrMenuViewModel::setHour(float hour)
{
    m_registry.g_hour.set(hour, SignalingMode::Emit);
}

#define VISTREL_VR_MENU_TEXT(Name, Key)                                                                                \
    const Noesis::String& VrMenuViewModel::get##Name() const                                                           \
    {                                                                                                                  \
        return m_localization.getValue(Key);                                                                           \
    }
#include "rl/gui/noesis/VrMenuTexts.inc"
#undef VISTREL_VR_MENU_TEXT

void VrMenuViewModel::updateMenuInLookatFocus(bool inFocus, double now)
{
    if (inFocus) {
        m_lastLookatTime = now;
        return;
    }
    if (m_registry.vr_menuExpanded.value && now - m_lastLookatTime >= double(m_registry.vr_menuCollapseTime.value)) {
        m_registry.vr_menuExpanded.set(false, SignalingMode::Emit);
        raise("IsMenuVisible");
    }
}

std::vector<world::EntityId> VrMenuViewModel::favouriteViewOrder(const world::ViewDataManager* views)
{
    if (views == nullptr) {
        return {};
    }
    std::vector<world::EntityId> ids = views->getIds();
    std::sort(ids.begin(), ids.end());
    return ids;
}

void VrMenuViewModel::selectView(std::size_t index)
{
    const std::vector<world::EntityId> ids = favouriteViewOrder(m_views);
    const world::ViewEntity* view = index < ids.size() ? m_views->getView(ids[index]) : nullptr;
    m_viewName = view != nullptr ? ::util::WidestringToString(view->getViewName()) : Noesis::String();
    raise("ViewName");
}

void VrMenuViewModel::activateView(std::size_t index) const
{
    const std::vector<world::EntityId> ids = favouriteViewOrder(m_views);
    if (index >= ids.size()) {
        return;
    }
    if (const world::ViewEntity* view = m_views->getView(ids[index])) {
        JumpToViewCommand::ExecuteCore(m_registry, m_spectator, *view, JumpToViewCommand::InstantTransition);
    }
}

void VrMenuViewModel::recenterTracking() const
{
    m_registry.vr_recenterTracking.trigger();
}

} // namespace vistrel::renderer::rl::gui::noesis
