#include "rl/gui/noesis/ResetTabCommand.h"

#include "rl/gui/noesis/GuiServices.h"

#include "cvars/CVarRegistry.h"

namespace vistrel::renderer::rl::gui::noesis {

namespace {
// Queues one command that copies the listed members from source to destination, in order.
template <typename... Members>
void copyTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination, Members... members)
{
    commands.enqueueLambda([&source, &destination, members...] {
        ((destination.*members).set((source.*members).value, SignalingMode::Emit), ...);
    });
}
} // namespace

void resetVisualTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination)
{
    copyTab(commands, source, destination, &CVarRegistry::r_paperModelMode, &CVarRegistry::r_polystyrolMode,
            &CVarRegistry::r_lightView, &CVarRegistry::r_outlines, &CVarRegistry::r_autoExposure,
            &CVarRegistry::r_exposureBrightness, &CVarRegistry::r_fov, &CVarRegistry::r_twoPointProj,
            &CVarRegistry::sys_spec);
}

void resetInputTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination)
{
    copyTab(commands, source, destination, &CVarRegistry::sp_mouseSpeedMultiplier, &CVarRegistry::sp_mouseSmoothing,
            &CVarRegistry::sp_moveSpeedMultiplier, &CVarRegistry::sp_flySmoothing, &CVarRegistry::sp_height,
            &CVarRegistry::sp_diameter, &CVarRegistry::i_mouseInvertX, &CVarRegistry::i_mouseInvertY,
            &CVarRegistry::i_gamepadInvertY);
}

void resetDevicesTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination)
{
    copyTab(commands, source, destination, &CVarRegistry::vr_hmd, &CVarRegistry::r_stereoMode);
}

void resetPerformanceTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination)
{
    copyTab(commands, source, destination, &CVarRegistry::r_subsampleAutomatic, &CVarRegistry::r_grass);
}

const Noesis::TypeClass* ResetTabCommand::StaticGetClassType()
{
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<ResetTabCommand>("ResetTabCommand", Noesis::BaseCommand::StaticGetClassType()).Build();
    return type;
}

ResetTabCommand::ResetTabCommand(CVarRegistry& registry, CVarRegistry& initialCvars, GuiCommandQueue& commands)
    : m_registry(registry)
    , m_commands(commands)
    , m_initialCvars(initialCvars)
{
}

bool ResetTabCommand::CanExecute(Noesis::BaseComponent*) const
{
    return true;
}

void ResetTabCommand::Execute(Noesis::BaseComponent* parameter) const
{
    using Reset = void (*)(GuiCommandQueue&, const CVarRegistry&, CVarRegistry&);
    static constexpr Reset tabs[] = {resetVisualTab, resetInputTab, resetDevicesTab, resetPerformanceTab};
    if (parameter == nullptr) {
        for (Reset reset : tabs) {
            reset(m_commands, m_initialCvars, m_registry);
        }
        return;
    }
    if (!Noesis::Boxing::CanUnbox<int>(parameter)) {
        return;
    }
    const int tab = Noesis::Boxing::Unbox<int>(parameter);
    if (tab >= 0 && tab < 4) {
        tabs[tab](m_commands, m_initialCvars, m_registry);
    }
}

void ResetTabCommand::updateInitialCvarValues() const
{
    resetVisualTab(m_commands, m_registry, m_initialCvars);
    resetInputTab(m_commands, m_registry, m_initialCvars);
    resetDevicesTab(m_commands, m_registry, m_initialCvars);
    resetPerformanceTab(m_commands, m_registry, m_initialCvars);
}

} // namespace vistrel::renderer::rl::gui::noesis
