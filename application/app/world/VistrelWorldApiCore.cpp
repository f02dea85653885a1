#include "world/VistrelWorldApiCore.h"

#include <QDebug>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Vistrel.h"
#include "api/Api.h"
#include "assets/AssetProvider.h"
#include "base/Exception.h"
#include "collections/Collections.h"
#include "gui/Dialogs.h"
#include "logging/Log.h"
#include "services/ServiceDefaults.h"
#include "tasks/AfterAll.h"
#include "tasks/Dispatch.h"
#include "tasks/MainThread.h"
#include "world/ModelAPIConvertions.h"

using namespace Vistrel;
namespace Convert = Vistrel::ModelAPIConvertions;

namespace {

// Asset requests may use the cached copy or download it.
constexpr Assets::CacheLevel CachedOrDownloaded = 1;
constexpr float InchesPerMetre = 39.37007874015748f;

// What the world interface remembers between calls, for the whole process.
struct WorldSyncState {
    // Per model id, the task that fetches the asset and makes the model; none for a model that
    // did not come from an asset.
    std::map<int, std::optional<Task<void>>> modelLoads;
    // The additions of asset instances, each waiting for its model.
    std::vector<Task<void>> instanceTasks;
    // Failed asset loads not shown yet.
    std::vector<Exception> loadErrors;
};

WorldSyncState& worldSyncState()
{
    static WorldSyncState state;
    return state;
}

// Whether a model is loading into an empty world, and who is told; main thread only.
struct LoadingState {
    std::function<void(bool)> handler;
    bool loading = false;
    // A model has been shown since the start or the last clear.
    bool shown = false;
};

LoadingState& loadingState()
{
    static LoadingState state;
    return state;
}

// The renderer draws what a commit (Vistrel_UpdateWorld) takes in. The host commits its own
// updates; an asset's model and instances are made when the asset's file arrives, mostly after
// the host has committed the update that placed it, and are committed here then. Main thread
// only; ClearWorld forgets none of it.
struct CommitState {
    // The host's update is open (between BeginUpdateWorld and EndUpdateWorld): its end commits.
    bool hostUpdating = false;
    // Asset changes wait for the end of the host's open update.
    bool waitingForEnd = false;
    // A commit of asset changes is queued on the main thread.
    bool queued = false;
};

CommitState& commitState()
{
    static CommitState state;
    return state;
}

void setLoading(bool loading)
{
    LoadingState& state = loadingState();
    if (state.loading == loading) {
        return;
    }
    state.loading = loading;
    if (state.handler) {
        state.handler(loading);
    }
}

// Collects a failed load for the next warning and rejects with it.
Task<void> loadFailed(NotFound const& error)
{
    worldSyncState().loadErrors.push_back(error);
    return Task<void>(error);
}

// The model of the asset: its glTF file, then the renderer's model made from that file.
Task<void> loadAssetModel(int modelId, String const& assetId)
{
    std::shared_ptr<Assets::AssetProvider> const provider = Dependency<Assets::AssetProvider>().lock(false);
    // Without a catalogue no asset is found: the model fails as a missing asset.
    Task<void> catalogue = provider->fetch(CachedOrDownloaded).except([](std::exception const& error) {
        Log::Warning("The asset catalogue is not available: {}", error.what());
    });
    return catalogue.then([provider, modelId, assetId]() -> Task<void> {
        std::shared_ptr<Assets::AssetData> const asset = provider->assetById(assetId);
        if (asset == nullptr) {
            return loadFailed(NotFound("Asset not found: {}", assetId));
        }
        Task<void> model;
        String const name = asset->name;
        asset->getGltf(CachedOrDownloaded)
            .onResolve([model, modelId, name](std::filesystem::path const& file) {
                Api::CreateModelFromAssetFile(modelId, String(file))
                    .onReject([modelId, name](std::exception const& error) {
                        Log::Warning("The model {} of the asset {} was not made: {}", modelId, name, error.what());
                    })
                    .then(model);
            })
            .onReject([model, name](std::exception const&) {
                loadFailed(NotFound("Failed to retrieve GLTF for {}", name)).then(model);
            });
        return model;
    });
}

// Shows the failed loads collected so far as one warning, one line each, and forgets them.
void showLoadErrors()
{
    std::vector<Exception>& errors = worldSyncState().loadErrors;
    if (errors.empty()) {
        return;
    }
    String const text = Join(Map(errors, [](Exception const& error) { return error.message(); }), "\n");
    errors.clear();
    DispatchTask([text] { Gui::ShowWarningWithoutWaiting(text); });
}

void commitWorld();

// Asset instances made outside the host's commits are committed once the main thread has made
// those that arrived together (one commit for them all); during an open host update, at its end.
void commitAssetChanges()
{
    CommitState& state = commitState();
    if (state.hostUpdating) {
        state.waitingForEnd = true;
        return;
    }
    if (state.queued) {
        return;
    }
    state.queued = true;
    InvokeOnMainThread(
        [] {
            CommitState& queued = commitState();
            queued.queued = false;
            if (queued.hostUpdating) {
                queued.waitingForEnd = true;
                return;
            }
            commitWorld();
        },
        true);
}

void logResult(char const* what, VistrelResult result)
{
    qDebug() << what << toString(result);
}

// Called on the render thread when the renderer has switched to the committed update: the
// frame being drawn is the first to show it. A line the caller can wait on.
void worldSwitchedIn(int result)
{
    if (result == 0) {
        Log::Information("World update switched in");
        InvokeOnMainThread(
            [] {
                loadingState().shown = true;
                setLoading(false);
            },
            true);
    }
}

void commitWorld()
{
    commitState().waitingForEnd = false;
    Api::FnNoThrow(Vistrel_UpdateWorld, "Vistrel_UpdateWorld")(&worldSwitchedIn);
    // What waited for the host's first model goes to the renderer in the frame that takes it.
    Api::WorldCommitted();
    // The loading screen goes with the frame that switches the model in (the renderer runs its
    // commands at a frame's end, the switch at the next frame's start): told only once the model
    // is in, it would cover that frame and the model would show a frame later.
    if (loadingState().loading) {
        Api::ConsoleCommand("g_displayLoadingScreen 0", false);
    }
}

} // namespace

void VistrelWorldApiCore::SetLoadingHandler(std::function<void(bool loading)> handler)
{
    loadingState().handler = std::move(handler);
}

bool VistrelWorldApiCore::IsLoading()
{
    return loadingState().loading;
}

void VistrelWorldApiCore::BeginUpdateWorld()
{
    if (!Api::IsInitialized()) {
        Log::Error("BeginUpdateWorld called before main view is created");
    }
    if (!loadingState().shown) {
        setLoading(true);
    }
    commitState().hostUpdating = true;
    Api::FnNoThrow(Vistrel_BeginUpdateWorld, "Vistrel_BeginUpdateWorld")();
}

void VistrelWorldApiCore::EndUpdateWorld()
{
    Api::FnNoThrow(Vistrel_EndUpdateWorld, "Vistrel_EndUpdateWorld")();
    CommitState& commit = commitState();
    commit.hostUpdating = false;
    if (commit.waitingForEnd) {
        commitWorld();
    }
    // A line the caller can wait on: the host's changes have reached the renderer.
    Log::Information("World update ended");
    // Settled additions have nothing left to wait for; a long live-update session would
    // otherwise keep every one of them.
    std::vector<Task<void>>& instances = worldSyncState().instanceTasks;
    std::erase_if(instances, [](Task<void> const& task) { return !task.isPending(); });
    AfterAll(instances, true).onResolve(&showLoadErrors);
}

void VistrelWorldApiCore::WaitForNumFramesRendered(unsigned long long const&) {}

void VistrelWorldApiCore::UpdateWorld()
{
    commitWorld();
}

void VistrelWorldApiCore::ClearWorld()
{
    worldSyncState() = WorldSyncState();
    loadingState().shown = false;
    // Within the host's open update the world is emptied for the model the update brings: that
    // model loads into an empty world.
    setLoading(commitState().hostUpdating);
    Api::FnNoThrow(Vistrel_ClearWorld, "Vistrel_ClearWorld")();
}

void VistrelWorldApiCore::CreateModelFromAssetFile(CreateModelFromAssetFileData const& data)
{
    int const modelId = Convert::convertId(data.modelId);
    Task<void> model = loadAssetModel(modelId, String(data.assetGuid));
    // A failure is collected for the warning or logged where it happens.
    model.onReject([](std::exception const&) {});
    worldSyncState().modelLoads[modelId] = model;
}

void VistrelWorldApiCore::CreateModelFromGeometry(CreateModelFromGeometryData const& data)
{
    Convert::ModelGeometryParamsData converted;
    Convert::convert(data, converted);
    logResult("CreateModelFromGeometry Result: ",
              Vistrel_CreateModelFromGeometry(m_renderer.get(), Convert::convertId(converted.id), &converted.params));
}

void VistrelWorldApiCore::RemoveModel(RemoveModelData const& data)
{
    logResult("RemoveModel Result: ",
              Vistrel_RemoveModel(m_renderer.get(), Convert::convertId(Convert::convertId(data.modelId))));
}

void VistrelWorldApiCore::AddModelInstance(AddModelInstanceData const& data)
{
    ::ModelInstanceParams params = Convert::convert(data);
    int const modelId = Convert::convertId(data.modelId);
    int const instanceId = Convert::convertId(data.instanceId);
    std::optional<Task<void>>& assetModel = worldSyncState().modelLoads[modelId];
    if (assetModel) {
        toWorldFrame(params);
        worldSyncState().instanceTasks.push_back(assetModel->then([modelId, instanceId, params] {
            return Api::AddModelInstance(modelId, instanceId, params).onResolve(&commitAssetChanges);
        }));
        return;
    }
    // The renderer is called directly rather than as a bridge task: an instance must not be
    // refused because a capture is running.
    VistrelResult const result = Vistrel_AddModelInstance(m_renderer.get(), Convert::convertId(modelId),
                                                          Convert::convertId(instanceId), &params);
    Api::CheckResult_NoThrow(result, "Vistrel_AddModelInstance");
}

void VistrelWorldApiCore::RemoveModelInstance(RemoveModelInstanceData const& data)
{
    logResult("RemoveModelInstance Result: ",
              Vistrel_RemoveModelInstance(m_renderer.get(), Convert::convertId(Convert::convertId(data.modelId)),
                                          Convert::convertId(Convert::convertId(data.instanceId))));
}

void VistrelWorldApiCore::AddMaterial(AddMaterialData const& data)
{
    Convert::MaterialParamsData converted;
    Convert::convert(data, converted);
    logResult("AddMaterial Result: ", Vistrel_AddMaterial(m_renderer.get(), Convert::convertId(data.id),
                                                          &converted.material, &converted.textures));
}

void VistrelWorldApiCore::RemoveMaterial(RemoveMaterialData const& data)
{
    logResult("RemoveMaterial Result: ", Vistrel_RemoveMaterial(m_renderer.get(), Convert::convertId(data.id)));
}

void VistrelWorldApiCore::AddLight(AddLightData const& data)
{
    Convert::LightParamsData converted;
    Convert::convert(data, converted);
    VistrelResult const result =
        Vistrel_AddLight(m_renderer.get(), Convert::convertId(data.lightVistrelId), &converted.light);
    logResult("AddLight Result: ", result);
    if (result != OK) {
        char error[1024] = {};
        Vistrel_GetLastError(m_renderer.get(), error, sizeof error);
        qDebug() << "AddLight error: " << QString::fromUtf8(error);
    }
}

void VistrelWorldApiCore::toWorldFrame(::ModelInstanceParams& params)
{
    float* const values = params.rotationScale.data;
    for (int i = 0; i < 3; ++i) {
        std::swap(values[3 + i], values[6 + i]);
        values[6 + i] = -values[6 + i];
    }
    for (int i = 0; i < 9; ++i) {
        values[i] *= InchesPerMetre;
    }
}

void VistrelWorldApiCore::RemoveLight(RemoveLightData const& data)
{
    logResult("RemoveLight Result: ", Vistrel_RemoveLight(m_renderer.get(), Convert::convertId(data.lightVistrelId)));
}

#include "moc_VistrelWorldApiCore.cpp"
