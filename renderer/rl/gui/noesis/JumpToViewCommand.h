#pragma once

// Moves the viewer to a saved view, given as a boxed 64-bit entity id: at once (jump type 0) or
// in an animated flight (1). The view becomes the viewer's home; an orthographic view also
// places the viewer outside the scene's bounds; the view's date (or explicit sun) becomes the
// current one. An unknown id or a parameter of another type does nothing. Render thread only.

#include "rl/gui/kit/BaseCommand.h"

#include <cstdint>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::world {
class ISpectator;
class ViewDataManager;
class ViewEntity;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::gui::noesis {

class JumpToViewCommand final : public Noesis::BaseCommand {
    NS_DECLARE_REFLECTION(JumpToViewCommand)
public:
    enum JumpType : std::int32_t {
        Jump = 0,
        Fly = 1,
    };
    // Transition flags the viewer takes: bit 0 switches to fly mode, bit 1 animates the move.
    static constexpr std::uint32_t InstantTransition = 1;
    static constexpr std::uint32_t AnimatedTransition = 3;

    // views may be null (the command then does nothing).
    JumpToViewCommand(CVarRegistry& registry, world::ViewDataManager* views, world::ISpectator& spectator);

    void setJumpType(JumpType jumpType) noexcept { m_jumpType = jumpType; }
    JumpType getJumpType() const noexcept { return m_jumpType; }

    bool CanExecute(Noesis::BaseComponent* parameter) const override;
    void Execute(Noesis::BaseComponent* parameter) const override;

    static void ExecuteCore(CVarRegistry& registry, world::ISpectator& spectator, const world::ViewEntity& view,
                            std::uint32_t flags);

private:
    CVarRegistry& m_registry;
    world::ViewDataManager* m_views;
    world::ISpectator& m_spectator;
    JumpType m_jumpType = Jump;
};

} // namespace vistrel::renderer::rl::gui::noesis
