#include "rl/gui/noesis/VrControllerDescriptionsViewModel.h"

namespace vistrel::renderer::rl::gui::noesis {

const Noesis::TypeClass* VrControllerDescriptionsViewModel::StaticGetClassType()
{
    using VM = VrControllerDescriptionsViewModel;
    static const Noesis::TypeClass* type =
        Noesis::TypeBuilder<VM>("VrControllerDescriptionsViewModel", Noesis::BaseComponent::StaticGetClassType())
            .Prop("Descriptions", &VM::getDescriptions)
            .Build();
    return type;
}

VrControllerDescriptionsViewModel::VrControllerDescriptionsViewModel(const ui::Localization& localization)
    : m_localization(localization)
    , m_descriptions(Noesis::MakePtr<Noesis::ObservableCollection<VrControllerDescriptionEntry>>())
{
}

void VrControllerDescriptionsViewModel::update(const std::vector<vr::VRButtonDescriptionText>& descriptions) const
{
    m_descriptions->Clear();
    for (const vr::VRButtonDescriptionText& description : descriptions) {
        m_descriptions->Add(Noesis::MakePtr<VrControllerDescriptionEntry>(description, m_localization));
    }
}

} // namespace vistrel::renderer::rl::gui::noesis
