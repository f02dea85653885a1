#pragma once

// The data context of the labels drawn beside a headset controller's buttons: the list of
// labels, replaced whole whenever the headset layer hands over new descriptions.

#include "rl/gui/kit/BaseComponent.h"
#include "rl/gui/kit/ObservableCollection.h"
#include "rl/gui/kit/TypeClass.h"
#include "rl/gui/noesis/VrControllerDescriptionEntry.h"

#include <vector>

namespace vistrel::renderer::rl::gui::noesis {

class VrControllerDescriptionsViewModel final : public Noesis::BaseComponent {
    NS_DECLARE_REFLECTION(VrControllerDescriptionsViewModel)
public:
    // The table must outlive the view model.
    explicit VrControllerDescriptionsViewModel(const ui::Localization& localization);

    // One entry per description, in the given order.
    void update(const std::vector<vr::VRButtonDescriptionText>& descriptions) const;
    Noesis::ObservableCollection<VrControllerDescriptionEntry>* getDescriptions() const
    {
        return m_descriptions.GetPtr();
    }

private:
    const ui::Localization& m_localization;
    Noesis::Ptr<Noesis::ObservableCollection<VrControllerDescriptionEntry>> m_descriptions;
};

} // namespace vistrel::renderer::rl::gui::noesis
