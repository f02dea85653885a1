#include "rl/gui/noesis/VrControllerDescriptionEntry.h"

#include "rl/gui/noesis/Localization.h"

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* VrControllerDescriptionEntry::StaticGetClassType()
{
    using E = VrControllerDescriptionEntry;
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<E>("VrControllerDescriptionEntry", Noesis::BaseComponent::StaticGetClassType())
            .Prop("Text", &E::getText)
            .Prop("Alignment", &E::getAlignment)
            .Prop("IsHighlighted", &E::getIsHighlighted)
            .Prop("HasTwoLines", &E::getHasTwoLines)
            .Build();
    return type;
}

VrControllerDescriptionEntry::VrControllerDescriptionEntry(const vr::VRButtonDescriptionText& description,
                                                           const ui::Localization& localization)
    : m_text(description.key.empty() ? Noesis::String() : localization.getValue(description.key))
    , m_alignment(description.side != 0 ? Noesis::HorizontalAlignment::Right : Noesis::HorizontalAlignment::Left)
    , m_highlighted(description.highlighted)
{
}

bool VrControllerDescriptionEntry::getHasTwoLines() const
{
    return m_text.find('\n') != Noesis::String::npos;
}

} // namespace vistrel::renderer::rl::gui::noesis
