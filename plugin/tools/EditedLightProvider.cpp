/*
 * Works on a local copy of the light's data and placement, which the setters change and Save later
 * writes to the host. A setter that alters a value passes through ExecuteAfterChange, which marks
 * the copy unsaved and swaps new records into the exported world tree. Selecting or reloading a
 * light refills the copy from the host instead. The order of flag updates and events matters
 * throughout, because a listener to LightData may call Save when it finds the unsaved flag set.
 */
#include "EditedLightProvider.h"

#include "api/IComponentDefinition.h"
#include "api/IComponentInstance.h"
#include "api/IEntities.h"
#include "api/IModel.h"
#include "lights/SketchupLightAttributesSerializer.h"
#include "localization/Localization.h"
#include "records/ExportId.h"
#include "records/ExportedModelDefinition.h"
#include "records/ExportedModelInstance.h"
#include "transfer/IExportResult.h"
#include "transfer/IVistrelView.h"
#include "tree/IModifyableMaterialsCollection.h"
#include "tree/IModifyableWorldTree.h"

#include <glm/matrix.hpp>

namespace Vistrel::Sketchup::Plugin::CustomLights {

using Property = EditedLightProviderProperties;

EditedLightProvider::EditedLightProvider(const Export::SketchupLightAttributesSerializer& lights,
                                         const LightProxyGenerator& proxies,
                                         const WorldExport::IModifyableMaterialsCollection& materials,
                                         WorldTransfer::IVistrelView& view, WorldExport::IModifyableWorldTree& tree)
    : m_lights(lights)
    , m_proxies(proxies)
    , m_materials(materials)
    , m_view(view)
    , m_tree(tree)
{
}

void EditedLightProvider::SetEditedLight(InstancePtr instance, bool force)
{
    // Two handles count as the same light when Equals says so, even if the pointers differ; none
    // and none are also the same.
    const bool same =
        !force && ((!instance && !m_editedLight) || (instance && m_editedLight && instance->Equals(*m_editedLight)));
    if (same) {
        return;
    }
    // Must run before the new instance is stored, since Save writes to whatever m_editedLight
    // holds. If Save throws, the previous light stays selected with its changes pending.
    if (m_editedLight && m_hasUnsavedChanges) {
        Save();
    }
    m_editedLight = std::move(instance);
    RaisePropertyChanged(Property::EditedLight);
    if (m_editedLight) {
        const auto definition = m_editedLight->Definition();
        // The copies are assigned directly instead of through the setters, so merely selecting a
        // light sends nothing to the render window.
        m_lightData = definition ? m_lights.ReadFrom(*definition) : nullptr;
        m_transformation = m_editedLight->Transformation();
        const auto model = m_editedLight->Model();
        m_inverseEditTransform = model ? glm::inverse(model->EditTransform()) : glm::dmat4(1.0);
        m_instanceId = m_editedLight->Id();
        m_definitionId = definition ? definition->Id() : 0;
    } else {
        m_lightData = nullptr;
        m_transformation = glm::dmat4(1.0);
        m_instanceId = 0;
        m_definitionId = 0;
    }
    // Cleared before the LightData event: a listener that saves pending changes would otherwise
    // write the freshly read light straight back.
    SetHasUnsavedChanges(false);
    RaisePropertyChanged(Property::LightData);
    RaisePropertyChanged(Property::Transformation);
}

void EditedLightProvider::SetIsToolActive(bool active)
{
    if (SetProperty(m_isToolActive, active, Property::IsToolActive) && !active && m_hasUnsavedChanges) {
        Save();
    }
}

void EditedLightProvider::SetHasUnsavedChanges(bool unsaved)
{
    SetProperty(m_hasUnsavedChanges, unsaved, Property::HasUnsavedChanges);
}

void EditedLightProvider::SetChangeInProgress(bool inProgress)
{
    SetProperty(m_changeInProgress, inProgress, Property::ChangeInProgress);
}

void EditedLightProvider::SetLightData(LightPtr light, bool fromApplication)
{
    if (SetProperty(m_lightData, light, Property::LightData, fromApplication)) {
        ExecuteAfterChange();
    }
}

void EditedLightProvider::SetTransformation(const glm::dmat4& transformation)
{
    if (SetProperty(m_transformation, transformation, Property::Transformation)) {
        ExecuteAfterChange();
    }
}

void EditedLightProvider::Change(LightPtr light, const glm::dmat4& transformation)
{
    const bool lightChanged = SetProperty(m_lightData, light, Property::LightData);
    const bool placementChanged = SetProperty(m_transformation, transformation, Property::Transformation);
    // Both properties are set before this test, so a joint change causes one update of the render
    // window, and a changed light does not short-circuit the placement.
    if (lightChanged || placementChanged) {
        ExecuteAfterChange();
    }
}

void EditedLightProvider::Reload()
{
    if (!m_editedLight || m_editedLight->IsDeleted()) {
        return;
    }
    m_transformation = m_editedLight->Transformation();
    const auto definition = m_editedLight->Definition();
    m_lightData = definition ? m_lights.ReadFrom(*definition) : nullptr;
    ExecuteAfterChange();
    // Has to follow ExecuteAfterChange, which sets the flag, and precede the events below, so that
    // data just read from the host is not saved to it again.
    SetHasUnsavedChanges(false);
    SetChangeInProgress(false);
    RaisePropertyChanged(Property::EditedLight);
    RaisePropertyChanged(Property::LightData);
}

void EditedLightProvider::Save()
{
    if (!m_editedLight || m_editedLight->IsDeleted()) {
        return;
    }
    const auto model = m_editedLight->Model();
    (void)model->StartOperation(Localization::SketchUp::LightEdit_UndoStep_Name(), false);
    try {
        m_editedLight->SetTransformation(m_transformation);
        if (const auto definition = m_editedLight->Definition(); definition && m_lightData) {
            const ProxyMesh proxy = m_proxies.CreateProxy(*m_lightData);
            // The mesh depends on the light's data, so the old faces are replaced whole.
            definition->Entities()->ClearAndAddFaces(proxy.vertices, proxy.triangles);
            m_lights.WriteTo(*definition, m_lightData);
        }
        model->CommitOperation();
    } catch (...) {
        model->AbortOperation();
        throw;
    }
    // Reached only on success; after an abort the flag stays set and the changes remain pending.
    SetHasUnsavedChanges(false);
}

void EditedLightProvider::ExecuteAfterChange()
{
    SetHasUnsavedChanges(true);
    // With no exported world there is nothing to update, but the change already counts as unsaved.
    if (!m_tree.HasData()) {
        return;
    }
    auto definition = m_tree.GetDefinition(ExportId(m_definitionId));
    // The tree's record is not edited in place: a copy takes the change and Replace swaps it in.
    // Without light data the copy keeps its old content.
    auto changedDefinition = definition->CreateShallowCopy();
    if (m_lightData) {
        changedDefinition->Content = m_lightData->ConvertToExportedLight();
    }
    m_tree.Replace(definition, changedDefinition);
    auto instance = m_tree.GetInstance(ExportId(m_instanceId));
    auto placed = instance->CreateShallowCopy();
    // The placement applies first, then the inverse of the edit transform read at selection. If
    // that transform shifts by 10 along x, a light at x = 25 is exported at x = 15.
    placed->Transformation = m_inverseEditTransform * m_transformation;
    m_tree.Replace(instance, placed);
    if (const auto root = m_tree.RootInstance()) {
        (void)m_view.SendDiffUpdate(std::make_shared<ExportedModelInstance>(*root), m_materials.AllMaterials());
    }
}

} // namespace Vistrel::Sketchup::Plugin::CustomLights
