#pragma once

// One label beside a button of a headset's hand controller: its text from the UI text table, the
// side it is aligned to and whether it is highlighted.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/kit/Types.h"

#include <cstdint>
#include <string>

namespace vistrel::ui {
class Localization;
}

namespace vistrel::renderer::rl::vr {

// A button's description as the headset layer gives it.
struct VRButtonDescriptionText {
    // The text's key in the UI text table; empty for no text.
    std::string key;
    // 0: the label is aligned to the left; any other value: to the right.
    std::int32_t side = 0;
    bool highlighted = false;
};

} // namespace vistrel::renderer::rl::vr

namespace vistrel::renderer::rl::gui::noesis {

class VrControllerDescriptionEntry final : public Noesis::BaseComponent {
    NS_DECLARE_REFLECTION(VrControllerDescriptionEntry)
public:
    VrControllerDescriptionEntry(const vr::VRButtonDescriptionText& description, const ui::Localization& localization);

    const Noesis::String& getText() const noexcept { return m_text; }
    Noesis::HorizontalAlignment getAlignment() const noexcept { return m_alignment; }
    bool getIsHighlighted() const noexcept { return m_highlighted; }
    bool getHasTwoLines() const;

private:
    Noesis::String m_text;
    Noesis::HorizontalAlignment m_alignment;
    bool m_highlighted;
};

} // namespace vistrel::renderer::rl::gui::noesis
