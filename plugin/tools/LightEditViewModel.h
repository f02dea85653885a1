#pragma once

// Tells the application's objects panel which light of the model is being edited: select with its
// record (then moveSelected while a tool moves it) or clearSelection. Only while active (its model
// is the host's active one). A light data change that is finished (none in progress) is saved.
// Main thread only.

#include "EditedLightProvider.h"

#include "Include/Shared/CustomObjects/CustomObject.h"

#include <functional>
#include <optional>

namespace Vistrel::CustomObjects {
class ICustomObjectsVISTREL;
}

namespace Vistrel::Sketchup::Plugin::CustomLights {

class LightEditViewModel {
public:
    // The sender may answer none while the application is not running.
    using Sender = std::function<Vistrel::CustomObjects::ICustomObjectsVISTREL*()>;

    LightEditViewModel(EditedLightProvider& provider, Sender sender);
    ~LightEditViewModel();
    LightEditViewModel(const LightEditViewModel&) = delete;
    LightEditViewModel& operator=(const LightEditViewModel&) = delete;

    void SetIsActive(bool active);
    bool IsActive() const { return m_isActive; }
    // The record of the light (none without light data); kinds it cannot describe keep the last.
    void InitializeFromLight(const EditedLightProvider::LightPtr& light, bool notify);
    const std::optional<Vistrel::CustomObjects::CustomObject>& SelectedObject() const { return m_selectedObject; }

private:
    void sendSelection();

    bool m_isActive = false;
    bool m_isToolActive = false;
    std::optional<Vistrel::CustomObjects::CustomObject> m_selectedObject;
    EditedLightProvider& m_provider;
    Sender m_sender;
    XSystem::PropertyChangedEventHandler<EditedLightProviderProperties>::Listener m_listener;
};

} // namespace Vistrel::Sketchup::Plugin::CustomLights
