#pragma once

// Writes a host model's exported world into the renderer through the link's world interface and
// remembers what it sent: materials and their numbers, models with their instances, lights.
// Whole-model sends start from a cleared world; later sends carry only the difference to the
// root sent last, held back while live updates are off. Problems are logged and listed in the
// send's result; link exceptions pass to the caller with the send lock released. Places whose
// placement is not finite are skipped with a warning. Main thread; one world update at a time.
// Sections: sending and materials (VistrelView.cpp), models and instances
// (VistrelViewGeometry.cpp), lights (VistrelViewLights.cpp).

#include "transfer/EntityPath.h"
#include "transfer/ExportResult.h"
#include "transfer/GeometryModelKey.h"
#include "transfer/IVistrelView.h"
#include "transfer/SentModel.h"
#include "transfer/SentModelInstance.h"
#include "transfer/SmoothedMeshGenerator.h"
#include "transfer/VistrelMaterialCollection.h"

#include "Include/Shared/RendererApi/IVistrelWorldApi.h"
#include "io/Guid.h"
#include "state/ILiveUpdatesState.h"

#include <glm/mat4x4.hpp>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace Vistrel {
namespace IO {
class IesLightCache;
}
class ExportedFace;
class ExportedLight;
class ExportedModelDefinition;
class ILogger;
} // namespace Vistrel
namespace Vistrel::RendererApi {
class IVistrelInstance;
}
namespace Vistrel::RendererApi::DataModel {
class ModelData;
}
namespace Vistrel::WorldExport {
class EvaluatedEntityPath;
}

template <>
struct std::hash<XSystem::Guid> {
    std::size_t operator()(const XSystem::Guid& guid) const noexcept { return guid.Hash(); }
};

namespace Vistrel::WorldTransfer {

class VistrelView final : public IVistrelView {
public:
    using Api = RendererApi::IVistrelWorldApi;

    // Light profiles go to the renderer as files of the profile cache; without one an IES light
    // names the file it was made from.
    VistrelView(RendererApi::IVistrelInstance& instance, ILiveUpdatesState& liveUpdates, ILogger& logger,
                IO::IesLightCache* iesProfiles = nullptr);
    ~VistrelView();
    VistrelView(const VistrelView&) = delete;
    VistrelView& operator=(const VistrelView&) = delete;

    // ---- sending and materials ----
    std::unique_ptr<IExportResult> SendDiffUpdate(RootInstancePtr root,
                                                  const WorldExport::MaterialsTable& materials) override;
    std::unique_ptr<IExportResult> Export(RootInstancePtr root, const WorldExport::MaterialsTable& materials,
                                          Api& api) override;
    std::unique_ptr<IExportResult> SendNewModel(RootInstancePtr root, const WorldExport::MaterialsTable& materials,
                                                bool endUpdate) override;
    void SendLateTexturedMaterials(const WorldExport::MaterialsTable& materials) override;
    void ApplySectionPlane(const std::optional<std::array<double, 4>>& plane) override;
    // Forgets everything sent; model and light numbers keep growing.
    void Clear();

    // ---- models and instances ----
    static glm::dmat4 GetTransformationForInstance(const WorldExport::EvaluatedEntityPath& evaluated, bool& mirrored);
    RendererApi::DataModel::ModelData CreateColoredModelData(const ExportedModelDefinition& definition,
                                                             const ExportId& inherited);
    RendererApi::DataModel::ModelData CreateFlattenedModelData(const ExportedModelDefinition& definition,
                                                               const ExportId& inherited);

    // ---- lights ----
    Api::LightParams AdjustLight(const ExportedLight& light, const WorldExport::EvaluatedEntityPath& evaluated) const;

private:
    struct ActiveLight {
        Api::LightParams LightParameters;
        std::int32_t LightNumber;
        ExportId LightMaterialId;
        // A light with a colour of its own keeps it when materials change.
        bool HasOwnColor = false;
    };
    struct PendingRecord {
        RootInstancePtr Root;
        WorldExport::MaterialsTable Materials;
    };

    Api* worldApi();
    void SendMaterials(const WorldExport::MaterialsTable& materials, Api& api);
    void RemoveMaterial(const ExportId& id, Api& api);
    void ChangeMaterial(const ExportId& id, const ExportedMaterial& material, Api& api);
    static void SendMaterial(const ExportedMaterial& material, std::int32_t number, Api& api);
    std::unique_ptr<IExportResult> SendGeometryAndNewlyUsedMaterials(RootInstancePtr root, Api& api);
    void OnLiveUpdatesChanged();
    // Logs a problem of the send and puts it into the send's result.
    void Warn(const std::string& text);
    // Sends a held-back difference whose sending was deferred because a send was running.
    void SendDeferred();

    std::unique_ptr<IExportResult> SendGeometry(RootInstancePtr root, Api& api);
    SentModel& SendModel(const ExportedModelDefinition& definition, const ExportId& material, std::uint64_t usage,
                         bool mirrored, Api& api);
    SentModel& SendAsset(XSystem::Guid guid, Api& api, int sourceType);
    SentModelInstance SendModelInstance(SentModel& model, glm::dmat4& transformation, Api& api);
    template <class Key>
    void RemoveUnusedModels(std::unordered_map<Key, std::unique_ptr<SentModel>>& table, Api& api);
    void RemoveInstanceFromCache(const WorldExport::EntityPath& path) { SentInstances.erase(path); }
    RendererApi::DataModel::ModelData ToModelData(std::shared_ptr<const ExportedFace> face, const ExportId& inherited);

    void AddLight(const WorldExport::EntityPath& path, const ExportedLight& light,
                  const WorldExport::EvaluatedEntityPath& evaluated, Api& api);
    void RemoveLight(const WorldExport::EntityPath& path, Api& api);
    void ChangeColorOfLights(const WorldExport::MaterialsTable& changed, Api& api);

    RendererApi::IVistrelInstance& m_instance;
    std::unordered_map<GeometryModelKey, std::unique_ptr<SentModel>> SentGeometryModels;
    std::unordered_map<WorldExport::EntityPath, SentModelInstance> SentInstances;
    std::unordered_map<WorldExport::EntityPath, ActiveLight> ActiveLights;
    std::unordered_map<XSystem::Guid, std::unique_ptr<SentModel>> SentAssetModels;
    ILiveUpdatesState& m_liveUpdates;
    VistrelMaterialCollection m_materials;
    ILogger& m_logger;
    IO::IesLightCache* m_iesProfiles;
    SmoothedMeshGenerator m_smoother;
    WorldExport::MaterialsTable SentMaterials;
    std::unique_ptr<PendingRecord> PendingUpdate;
    RootInstancePtr LastSentRoot;
    std::mutex SendLock;
    std::atomic<std::int32_t> ModelCounter = 0;
    std::atomic<std::int32_t> LightCounter = 0;
    XSystem::PropertyChangedEventHandler<ILiveUpdatesStateProperties>::Listener m_liveUpdatesListener;
    // The result of the send under way, which collects its warnings; null between sends.
    ExportResult* m_result = nullptr;
    // A send is under way: a live-update change raised meanwhile defers its send.
    bool m_sending = false;
    bool m_deferred = false;
};

} // namespace Vistrel::WorldTransfer
