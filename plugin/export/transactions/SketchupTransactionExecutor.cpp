// SketchupTransactionExecutor: gathering and dispatch.
#include "transactions/SketchupTransactionExecutor.h"

#include "materials/ISketchupMaterialParser.h"
#include "records/ExportedGeometry.h"
#include "records/ExportedModelDefinition.h"
#include "records/ExportedModelInstance.h"
#include "tree/IModifyableWorldTree.h"

#include "api/IBehavior.h"
#include "api/IComponentDefinition.h"
#include "api/IComponentInstance.h"
#include "api/IEdge.h"
#include "api/IFace.h"
#include "api/IGroup.h"
#include "api/IImage.h"

#include <stdexcept>

namespace Vistrel::Sketchup::Plugin::Export {

using namespace SketchupApi;

SketchupTransactionExecutor::SketchupTransactionExecutor(
    SketchupGeometryParser& geometry, ISketchupMaterialParser& materials, IEditTransformCache& editTransforms,
    ILightAttributeReader& lights, const IProxyAttributeReader* proxies, IProxyDefinitionObserver* proxyDefinitions)
    : m_geometry(geometry)
    , m_materials(materials)
    , m_editTransforms(editTransforms)
    , m_lights(lights)
    , m_proxies(proxies)
    , m_proxyDefinitions(proxyDefinitions)
{
}

void SketchupTransactionExecutor::Execute(WorldExport::IModifyableWorldTree& tree,
                                          const SketchupTransaction& transaction)
{
    if (!tree.HasData()) {
        return;
    }
    const ChangedGeometry withNeighbours =
        GetChangedGeometryPlusModifiedEntities(transaction.Geometry, AdjacentFaces(transaction.Geometry));
    const ChangedGeometry withFaceMe = GetChangedGeometryPlusModifiedEntities(
        withNeighbours, GetInstancesOfDisabledFaceMeComponents(tree, transaction.Geometry));
    const ChangedGeometry all = transaction.UndoRedo
                                    ? GetChangedGeometryPlusAllInstancesOfActiveEditContext(withFaceMe, transaction)
                                    : withFaceMe;
    for (const auto& [host, changes] : GroupChangedGeometryByHost(all)) {
        ExecuteChangesInOneHost(tree, host, changes);
    }
    if (transaction.LayersChanged || transaction.UndoRedo) {
        ExecuteLayerVisiblityChanges(tree, *transaction.Model->Layers());
    }
    if (transaction.DefinitionRemoved) {
        ExecuteDefinitionRemoval(tree, *transaction.Model);
    }
}

void SketchupTransactionExecutor::Execute(WorldExport::IModifyableMaterialsCollection& materials,
                                          const ChangedMaterials& changes)
{
    std::unordered_set<std::shared_ptr<IMaterial>, EntityPtrHash<IMaterial>, EntityPtrCompare<IMaterial>> changed(
        changes.Changed.begin(), changes.Changed.end());
    for (const auto& material : changed) {
        materials.Add(ExportId(material->Id()), m_materials.ParseMaterial(*material, true));
    }
    for (std::int64_t id : changes.RemovedIds) {
        materials.Remove(ExportId(id));
    }
}

std::vector<HostedEntity> SketchupTransactionExecutor::AdjacentFaces(const ChangedGeometry& changes)
{
    std::vector<HostedEntity> faces;
    for (const auto* list : {&changes.Modified, &changes.Added}) {
        for (const HostedEntity& entry : *list) {
            std::vector<std::shared_ptr<IFace>> neighbours;
            if (auto face = std::dynamic_pointer_cast<IFace>(entry.Entity)) {
                neighbours = face->AdjacentFaces();
            } else if (auto edge = std::dynamic_pointer_cast<IEdge>(entry.Entity)) {
                neighbours = edge->AdjacentFaces();
            }
            for (auto& neighbour : neighbours) {
                faces.push_back({std::move(neighbour), entry.Host});
            }
        }
    }
    return faces;
}

ChangedGeometry
SketchupTransactionExecutor::GetChangedGeometryPlusModifiedEntities(const ChangedGeometry& changes,
                                                                    const std::vector<HostedEntity>& extra)
{
    ChangedGeometry result;
    result.Added = changes.Added;
    result.Removed = changes.Removed;
    const std::unordered_set<HostedEntity, HostedEntityHash> added(changes.Added.begin(), changes.Added.end());
    std::unordered_set<HostedEntity, HostedEntityHash> modified;
    for (const auto* list : {&changes.Modified, &extra}) {
        for (const HostedEntity& entry : *list) {
            if (added.count(entry) == 0 && modified.insert(entry).second) {
                result.Modified.push_back(entry);
            }
        }
    }
    return result;
}

std::vector<HostedEntity>
SketchupTransactionExecutor::GetInstancesOfDisabledFaceMeComponents(WorldExport::IModifyableWorldTree& tree,
                                                                    const ChangedGeometry& changes)
{
    std::vector<HostedEntity> result;
    for (const HostedEntity& entry : changes.Modified) {
        const auto behavior = std::dynamic_pointer_cast<IBehavior>(entry.Entity);
        if (!behavior || behavior->AlwaysFaceCamera() || !entry.Host) {
            continue;
        }
        const auto definition = entry.Host->ParentDefinition();
        if (!definition) {
            continue;
        }
        DefinitionPtr exported;
        if (!tree.TryGetDefinition(ExportId(definition->Id()), exported)) {
            continue;
        }
        const auto* geometry = dynamic_cast<const ExportedGeometry*>(exported->Content.get());
        if (geometry != nullptr && geometry->FaceMeMode != 0) {
            for (const auto& instance : definition->GetInstances()) {
                result.push_back({instance, instance->Host()});
            }
        }
    }
    return result;
}

ChangedGeometry SketchupTransactionExecutor::GetChangedGeometryPlusAllInstancesOfActiveEditContext(
    const ChangedGeometry& changes, const SketchupTransaction& transaction)
{
    const auto path = transaction.Model->ActivePath();
    std::shared_ptr<IEntities> entities = transaction.Model->Entities();
    if (!path.empty()) {
        if (auto group = std::dynamic_pointer_cast<IGroup>(path.back())) {
            entities = group->Definition()->Entities();
        } else if (auto instance = std::dynamic_pointer_cast<IComponentInstance>(path.back())) {
            entities = instance->Definition()->Entities();
        }
    }
    std::vector<HostedEntity> placed;
    for (const auto& entity : entities->ToArray()) {
        if (std::dynamic_pointer_cast<IComponentInstance>(entity) || std::dynamic_pointer_cast<IGroup>(entity)
            || std::dynamic_pointer_cast<IImage>(entity)) {
            placed.push_back({entity, entities});
        }
    }
    return GetChangedGeometryPlusModifiedEntities(changes, placed);
}

SketchupTransactionExecutor::ByHost
SketchupTransactionExecutor::GroupChangedGeometryByHost(const ChangedGeometry& changes)
{
    ByHost groups;
    for (const HostedEntity& entry : changes.Added) {
        groups[entry.Host].Added.push_back(entry);
    }
    for (const HostedEntity& entry : changes.Modified) {
        groups[entry.Host].Modified.push_back(entry);
    }
    for (const HostedEntityId& entry : changes.Removed) {
        groups[entry.Host].Removed.push_back(entry);
    }
    return groups;
}

} // namespace Vistrel::Sketchup::Plugin::Export
