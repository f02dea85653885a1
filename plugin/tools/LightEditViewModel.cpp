/*
 * Mirrors the provider's edited light into a record for the objects panel. Property events drive
 * it: a tool switch sends the current record again, while new light data rebuilds the record and
 * may trigger a save. The panel is asked for through the sender on each use, so it may come and go
 * between calls.
 */
#include "LightEditViewModel.h"

#include "api/IComponentInstance.h"
#include "lights/SketchupIesLight.h"
#include "lights/SketchupRectangularLight.h"
#include "lights/SketchupSpotLight.h"
#include "Include/Shared/Link/ICustomObjectsVISTREL.h"

#include <numbers>

namespace Vistrel::Sketchup::Plugin::CustomLights {

using Property = EditedLightProviderProperties;

LightEditViewModel::LightEditViewModel(EditedLightProvider& provider, Sender sender)
    : m_provider(provider)
    , m_sender(std::move(sender))
{
    m_listener = [this](const XSystem::PropertyChangedEventArgs<Property>& args) {
        if (args.Property == Property::IsToolActive) {
            m_isToolActive = m_provider.IsToolActive();
            sendSelection();
        } else if (args.Property == Property::LightData) {
            // A null sender marks a change made on this side, which the panel must hear of; a
            // change that came from the application updates the record silently.
            InitializeFromLight(m_provider.LightData(), args.Sender == nullptr);
            // During a drag the change is still in progress, so the host gets no undo step for
            // each intermediate value.
            if (m_provider.HasUnsavedChanges() && !m_provider.ChangeInProgress()) {
                m_provider.Save();
            }
        }
    };
    m_provider.PropertyChanged.AddListener(&m_listener);
}

LightEditViewModel::~LightEditViewModel()
{
    // The listener was registered by its address, so it must be removed before the member dies.
    m_provider.PropertyChanged.RemoveListener(&m_listener);
}

void LightEditViewModel::sendSelection()
{
    Vistrel::CustomObjects::ICustomObjectsVISTREL* panel = m_isActive && m_sender ? m_sender() : nullptr;
    if (!panel) {
        return;
    }
    if (!m_selectedObject) {
        panel->clearSelection();
        return;
    }
    panel->select(*m_selectedObject);
    // moveSelected acts on the selection, so select has to come first.
    if (m_isToolActive) {
        panel->moveSelected();
    }
}

void LightEditViewModel::InitializeFromLight(const EditedLightProvider::LightPtr& light, bool notify)
{
    if (!light) {
        m_selectedObject.reset();
    } else {
        Vistrel::CustomObjects::CustomObject record;
        const auto instance = m_provider.EditedLight();
        // An id of -1 stands for light data without an instance.
        record.id = instance ? instance->Id() : -1;
        if (const auto* ies = dynamic_cast<const Export::SketchupIesLight*>(light.get())) {
            // An IES light shares the spot record but fills in its file instead of a beam angle.
            Vistrel::CustomObjects::Light::Spot spot;
            spot.luminosity = static_cast<float>(ies->Luminosity);
            spot.iesFile = ies->OriginalIesFile;
            record.object = spot;
        } else if (const auto* cone = dynamic_cast<const Export::SketchupSpotLight*>(light.get())) {
            Vistrel::CustomObjects::Light::Spot spot;
            spot.luminosity = static_cast<float>(cone->Luminosity);
            // The light holds radians and the record degrees: pi / 3 becomes 60.
            spot.beamAngle = static_cast<float>(cone->BeamAngle / std::numbers::pi * 180.0);
            record.object = spot;
        } else if (const auto* area = dynamic_cast<const Export::SketchupRectangularLight*>(light.get())) {
            Vistrel::CustomObjects::Light::Rectangular rectangle;
            rectangle.luminosity = static_cast<float>(area->Luminosity);
            rectangle.width = static_cast<float>(area->Width * Export::LightInch);
            rectangle.length = static_cast<float>(area->Length * Export::LightInch);
            record.object = rectangle;
        } else {
            // Leaves before the notification too, so the panel is not told about a kind it cannot
            // show.
            return;
        }
        m_selectedObject = record;
    }
    if (notify) {
        sendSelection();
    }
}

void LightEditViewModel::SetIsActive(bool active)
{
    if (active == m_isActive) {
        return;
    }
    // Set before sendSelection, which stays silent while inactive. For the same reason
    // deactivation cannot go through it and clears the panel directly.
    m_isActive = active;
    if (active) {
        sendSelection();
    } else if (Vistrel::CustomObjects::ICustomObjectsVISTREL* panel = m_sender ? m_sender() : nullptr) {
        panel->clearSelection();
    }
}

} // namespace Vistrel::Sketchup::Plugin::CustomLights
