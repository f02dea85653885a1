#pragma once

// The one light of a host model being edited: its component instance, its light data, its
// placement and three flags (a tool moves it, it has unsaved changes, a change is in progress),
// each change announced as a property event. Every change of data or placement shows at once in
// the render window as a world difference; the host model is written only by Save, as one
// undoable step. Main thread only.

#include "IEditedLightProvider.h"
#include "LightProxyGenerator.h"

#include "events/ObservableObject.h"
#include "lights/SketchupLight.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>

namespace Vistrel::WorldTransfer {
class IVistrelView;
}
namespace Vistrel::WorldExport {
class IModifyableWorldTree;
class IModifyableMaterialsCollection;
} // namespace Vistrel::WorldExport
namespace Vistrel::Sketchup::SketchupApi {
class IComponentInstance;
}
namespace Vistrel::Sketchup::Plugin::Export {
class SketchupLightAttributesSerializer;
}

namespace Vistrel::Sketchup::Plugin::CustomLights {

enum class EditedLightProviderProperties {
    EditedLight = 0,
    IsToolActive = 1,
    HasUnsavedChanges = 2,
    ChangeInProgress = 3,
    LightData = 4,
    Transformation = 5
};

class EditedLightProvider : public ObservableObject<EditedLightProviderProperties>,
                            public virtual IEditedLightProvider {
public:
    using InstancePtr = IEditedLightProvider::InstancePtr;
    using LightPtr = IEditedLightProvider::LightPtr;

    EditedLightProvider(const Export::SketchupLightAttributesSerializer& lights, const LightProxyGenerator& proxies,
                        const WorldExport::IModifyableMaterialsCollection& materials, WorldTransfer::IVistrelView& view,
                        WorldExport::IModifyableWorldTree& tree);

    InstancePtr EditedLight() const override { return m_editedLight; }
    // Another light (or none) saves the previous one's pending changes first; force reloads the same.
    void SetEditedLight(InstancePtr instance, bool force) override;
    bool IsToolActive() const override { return m_isToolActive; }
    // Switching the tool off saves pending changes.
    void SetIsToolActive(bool active) override;
    bool HasUnsavedChanges() const override { return m_hasUnsavedChanges; }
    void SetHasUnsavedChanges(bool unsaved) override;
    bool ChangeInProgress() const override { return m_changeInProgress; }
    void SetChangeInProgress(bool inProgress) override;
    LightPtr LightData() const override { return m_lightData; }
    // A change from the application carries the provider as sender (it is not echoed back).
    void SetLightData(LightPtr light, bool fromApplication) override;
    glm::dmat4 Transformation() const override { return m_transformation; }
    void SetTransformation(const glm::dmat4& transformation) override;
    void Change(LightPtr light, const glm::dmat4& transformation) override;
    // Rereads the edited light from the host (after a host transaction).
    void Reload() override;
    // Writes placement, the light's proxy mesh and its data into the host as one undoable step;
    // failures undo it and reach the caller.
    void Save() override;
    // Shows the current data and placement in the render window.
    void ExecuteAfterChange();

private:
    const Export::SketchupLightAttributesSerializer& m_lights;
    const LightProxyGenerator& m_proxies;
    const WorldExport::IModifyableMaterialsCollection& m_materials;
    WorldTransfer::IVistrelView& m_view;
    WorldExport::IModifyableWorldTree& m_tree;
    std::int64_t m_definitionId = 0;
    std::int64_t m_instanceId = 0;
    InstancePtr m_editedLight;
    glm::dmat4 m_inverseEditTransform{1.0};
    bool m_hasUnsavedChanges = false;
    bool m_changeInProgress = false;
    bool m_isToolActive = false;
    LightPtr m_lightData;
    glm::dmat4 m_transformation{1.0};
};

} // namespace Vistrel::Sketchup::Plugin::CustomLights
