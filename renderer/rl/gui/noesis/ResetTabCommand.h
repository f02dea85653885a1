#pragma once

// The settings menu's reset: puts the variables of one tab (a boxed int 0 Visual, 1 Input,
// 2 Devices, 3 Performance) or of all four (no parameter) back to the snapshot taken when the
// menu was made. Each tab is one queued command that sets the tab's variables, in list order,
// from a source registry into a destination with signalling. Render thread only.

#include "rl/gui/kit/BaseCommand.h"

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rl::gui::noesis {

class GuiCommandQueue;

void resetVisualTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination);
void resetInputTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination);
void resetDevicesTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination);
void resetPerformanceTab(GuiCommandQueue& commands, const CVarRegistry& source, CVarRegistry& destination);

class ResetTabCommand final : public Noesis::BaseCommand {
    NS_DECLARE_REFLECTION(ResetTabCommand)
public:
    ResetTabCommand(CVarRegistry& registry, CVarRegistry& initialCvars, GuiCommandQueue& commands);

    bool CanExecute(Noesis::BaseComponent* parameter) const override;
    void Execute(Noesis::BaseComponent* parameter) const override;
    // Copies the live values of the four tabs into the snapshot (queued).
    void updateInitialCvarValues() const;

private:
    CVarRegistry& m_registry;
    GuiCommandQueue& m_commands;
    CVarRegistry& m_initialCvars;
};

} // namespace vistrel::renderer::rl::gui::noesis
