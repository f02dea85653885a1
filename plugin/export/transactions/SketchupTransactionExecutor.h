#pragma once

// Applies one recorded host transaction to the world tree and the materials collection without a
// full parse: each changed host collection's definition is copied without its removed and
// changed entities, the changed and added entities are parsed anew and appended, and the copy
// replaces the old definition (which copies the path to a new root). Also applies a scene's
// hidden entities and layers. Host errors leave Execute with the replacements made so far kept.
// Main thread only. Sections: gathering and dispatch (SketchupTransactionExecutor.cpp),
// patching one definition (SketchupTransactionPatching.cpp), layers, removed definitions and
// scenes (SketchupTransactionVisibility.cpp).

#include "transactions/SketchupTransaction.h"

#include "records/ExportId.h"
#include "tree/IModifyableMaterialsCollection.h"

#include "api/ILayer.h"
#include "api/ILayerFolder.h"
#include "api/ILayers.h"

#include <glm/mat4x4.hpp>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Vistrel {
class ExportedModelDefinition;
}
namespace Vistrel::WorldExport {
class IComponentDefinitions;
class IModifyableWorldTree;
} // namespace Vistrel::WorldExport

namespace Vistrel::Sketchup::Plugin::Export {

class IEditTransformCache;
class ILightAttributeReader;
class IProxyAttributeReader;
class IProxyDefinitionObserver;
class ISketchupMaterialParser;
class SketchupGeometryParser;

// Sets and tables keyed by host objects compare them by host identity.
template <class T>
struct EntityPtrHash {
    std::size_t operator()(const std::shared_ptr<T>& object) const
    {
        return object ? static_cast<std::size_t>(object->GetHashCode()) : 0;
    }
};
template <class T>
struct EntityPtrCompare {
    bool operator()(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) const
    {
        return !a || !b ? a == b : a->Equals(*b);
    }
};

class SketchupTransactionExecutor {
public:
    using DefinitionPtr = std::shared_ptr<ExportedModelDefinition>;
    template <class T>
    using HostList = std::shared_ptr<std::vector<std::shared_ptr<T>>>;
    using LayerSet = std::unordered_set<std::shared_ptr<SketchupApi::ILayer>, EntityPtrHash<SketchupApi::ILayer>,
                                        EntityPtrCompare<SketchupApi::ILayer>>;

    // Without the proxy reader and observer no definition is treated as a proxy.
    SketchupTransactionExecutor(SketchupGeometryParser& geometry, ISketchupMaterialParser& materials,
                                IEditTransformCache& editTransforms, ILightAttributeReader& lights,
                                const IProxyAttributeReader* proxies = nullptr,
                                IProxyDefinitionObserver* proxyDefinitions = nullptr);

    // ---- gathering and dispatch ----
    void Execute(WorldExport::IModifyableWorldTree& tree, const SketchupTransaction& transaction);
    void Execute(WorldExport::IModifyableMaterialsCollection& materials, const ChangedMaterials& changes);

    // ---- layers, removed definitions and scenes ----
    void SetHiddenEntitiesAndLayers(WorldExport::IModifyableWorldTree& tree,
                                    const HostList<SketchupApi::IEntity>& geometry,
                                    const HostList<SketchupApi::IEntity>& objects,
                                    const HostList<SketchupApi::ILayer>& layers,
                                    const HostList<SketchupApi::ILayerFolder>& folders);
    static std::shared_ptr<LayerSet> GetHiddenLayersFromFolders(const HostList<SketchupApi::ILayerFolder>& folders);

private:
    using HostKey = std::shared_ptr<SketchupApi::IEntities>;
    using ByHost = std::unordered_map<HostKey, ChangedGeometry, EntityPtrHash<SketchupApi::IEntities>,
                                      EntityPtrCompare<SketchupApi::IEntities>>;
    using IdSet = std::unordered_set<ExportId>;

    static ChangedGeometry GetChangedGeometryPlusModifiedEntities(const ChangedGeometry& changes,
                                                                  const std::vector<HostedEntity>& extra);
    static std::vector<HostedEntity> AdjacentFaces(const ChangedGeometry& changes);
    static std::vector<HostedEntity> GetInstancesOfDisabledFaceMeComponents(WorldExport::IModifyableWorldTree& tree,
                                                                            const ChangedGeometry& changes);
    static ChangedGeometry
    GetChangedGeometryPlusAllInstancesOfActiveEditContext(const ChangedGeometry& changes,
                                                          const SketchupTransaction& transaction);
    static ByHost GroupChangedGeometryByHost(const ChangedGeometry& changes);

    // ---- patching one definition ----
    void ExecuteChangesInOneHost(WorldExport::IModifyableWorldTree& tree, const HostKey& host,
                                 const ChangedGeometry& changes);
    static DefinitionPtr CreateDefinitionWithoutRemovedEntities(const DefinitionPtr& definition,
                                                                const ChangedGeometry& changes);
    static DefinitionPtr CreateDefinitionWithout(const DefinitionPtr& definition, const IdSet& ids);
    DefinitionPtr CreateDefinitionWithAddedEntities(const DefinitionPtr& definition, const ChangedGeometry& changes,
                                                    const glm::dmat4& inverse,
                                                    WorldExport::IComponentDefinitions& store);
    static DefinitionPtr CreateDefinitionWithChangedBehavior(const DefinitionPtr& definition,
                                                             const ChangedGeometry& changes);
    DefinitionPtr CreateDefinitionWithChangedLight(const DefinitionPtr& definition,
                                                   SketchupApi::IComponentDefinition* hostDefinition);

    void ExecuteLayerVisiblityChanges(WorldExport::IModifyableWorldTree& tree, SketchupApi::ILayers& layers);
    static void ExecuteDefinitionRemoval(WorldExport::IModifyableWorldTree& tree, SketchupApi::IModel& model);

    SketchupGeometryParser& m_geometry;
    ISketchupMaterialParser& m_materials;
    IEditTransformCache& m_editTransforms;
    ILightAttributeReader& m_lights;
    const IProxyAttributeReader* m_proxies;
    IProxyDefinitionObserver* m_proxyDefinitions;
};

} // namespace Vistrel::Sketchup::Plugin::Export
