#pragma once

// Keeps one ray-tracing acceleration structure of the scene in step with the world. Once per
// frame, on the render thread, triggerUpdateIfRequired takes over a finished build, collects the
// world's changes and, when they call for it (or the caller forces it), hands a request to the
// updater's own build thread. The build thread runs the implementation's buildBVH over the
// placed models of the request; the result comes back through a future that a later trigger
// takes over.
//
// The structure is built over whole models: the scene geometry function lists every placed model
// (its mesh and transform) and is called on the render thread when a request is made. Beside them
// a request may carry meshlet instances (from the meshlet source, also called on the render
// thread with each full request) for the updater's chain of meshlet processors, which run over
// them on the build thread before every build; a request of the processors alone runs the chain
// over the instances of the structure in use and leaves the structure as it is. A culler, where
// one is set, chooses on the build thread, before the processors, from the model entities taken
// with the request: its meshlet instances join the request's and the models of its lists are
// built whole. Dynamic meshes are not part of it.
//
// Threads: every public operation on the render thread; buildBVH on the build thread, which
// holds the shared build mutex (shared by all updaters of a renderer) for a whole iteration.
// Owners call abortRunningConstruction(nullptr) and joinBuildThread before dropping an updater.

#include "control/camera/Camera.h"
#include "foundation/meshes/IndexedMesh.h"
#include "foundation/signals/Signal.h"
#include "foundation/signals/SignalContainer.h"
#include "rl/bvh/BvhCullingParameters.h"
#include "rl/bvh/BvhFaceMaplets.h"
#include "rl/bvh/IAccelerationStructureMeshletProcessor.h"
#include "rl/gi/HitAlbedoTable.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TaggedJobScheduler.h"
#include "world/entities/ModificationInfo.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

class IWatchdog;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawCall;
class SSBO;
namespace shader {
class UberParams;
}
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl {
class ICaptureFrameSink;
class ISceneRenderingManager;
struct MaterialIdIndex;
class RenderingMode;
class SceneRenderingManager;
} // namespace vistrel::renderer::rl

namespace vistrel::renderer::world {
class ModelData;
class ModelEntity;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl::gi {
class AlphaOcclusionGenerator;
}

namespace vistrel::renderer::rl::bvh {

class BvhCullingBase;
struct BvhMeshlet;
class BvhMeshletInstance;

// Which vertex attributes a structure carries besides positions.
enum class ASVtxAttributeBits : uint32_t { Normals = 2, UVs = 4, Colors = 8 };

// Where the tracers' faces find their materials in the material table (gi::HitAlbedoTable): each
// one's reference by its id; and where the table's surfaces come from.
using MaterialAlbedoMap = gi::HitAlbedoTable::References;
using MaterialAlbedoFunction = std::function<gi::HitAlbedoTable::Surfaces()>;

// One placed model as the structure takes it: positions and 32-bit indices of its mesh, placed
// by `transform`. Models sharing a mesh share its bottom level.
struct BvhModelInstance {
    std::shared_ptr<const meshes::IndexedMesh> mesh;
    glm::mat4 transform{1.0f};
    // The model entity placing it (the empty id for geometry of no entity).
    world::EntityId entity;
    // The faces of a meshlet instance: its position in the request's meshlet instances, its maplet
    // word (as MapletWordOf gives it) and its meshlet, whose vertices are the mesh's, vertex for
    // vertex. Whole models have none.
    uint32_t meshletInstance = NoMeshletInstance;
    uint32_t mapletWord = 0;
    std::shared_ptr<const BvhMeshlet> meshlet = nullptr;
    // The model entity index of the meshlet instance's entity, whose occlusion record the traced
    // transparent faces read (NoModelEntityIndex: none; whole models trace no transparent face).
    uint32_t modelEntityIndex = NoModelEntityIndex;
    static constexpr uint32_t NoModelEntityIndex = 0xFFFFFFFFu;
    // Whether every face it holds blocks the rays that meet it (none of its traced runs has a
    // mask texture): its rays then skip the mask test. Models of the scene get it from their
    // materials (IsTracedOpaque); meshlets test their faces one by one.
    bool opaque = true;
    // The albedo references (gi::HitAlbedoTable) of the scene's materials by id as the request
    // found them; null where the updater was given none.
    std::shared_ptr<const MaterialAlbedoMap> materialAlbedo{};
    // The top levels that hold it, bit t for top level t: a culler's first model list (and every
    // meshlet) goes into top level 0, its second into top level 1; a model of both lists is built
    // once and placed in both.
    uint8_t topLevels = FirstTopLevel;
    static constexpr uint8_t FirstTopLevel = 1;
    static constexpr uint8_t SecondTopLevel = 2;
};
using SceneGeometryFunction = std::function<std::vector<BvhModelInstance>()>;
// The meshlet instances a structure built for `camera` takes, chosen by `parameters`.
using MeshletSourceFunction =
    std::function<std::vector<BvhMeshletInstance>(const world::Camera& camera, const BvhCullingParameters& parameters)>;
// The culling parameters of a request; the flag tells whether a high-quality capture runs.
using BvhCullingParameterFunction = std::function<BvhCullingParameters(const CVarRegistry&, bool)>;
// The scene's model entities, each at its model entity index (empty slots null).
using ModelEntityListFunction = std::function<std::vector<std::shared_ptr<world::ModelEntity>>()>;

// Every model entity of the scene with its model data (entities without a mesh are left out).
SceneGeometryFunction SceneModelGeometry(SceneRenderingManager& scene);
// The triangles that block light: a model's index runs drawn neither transparent nor as water
// (those let the light through); any other mesh whole. With `maskMaterials`, also the material
// index whose mask texture decides each of those triangles' cover (-1: it covers everywhere).
std::vector<uint32_t> OpaqueTriangleIndices(const meshes::IndexedMesh& mesh,
                                            std::vector<int32_t>* maskMaterials = nullptr);
// The same for the faces a meshlet's structure mesh holds, in their order.
std::vector<int32_t> MeshletMaskMaterials(const BvhMeshlet& meshlet);
// The meshlet's own face (a third of its first index) of each face its structure mesh holds, in
// their order; -1 for the faces of a run that does not start at a whole face.
std::vector<int32_t> MeshletTracedFaces(const BvhMeshlet& meshlet);
// The material index of a run whose material has a mask texture (front before back), else -1.
int32_t MaskMaterialOf(const MaterialIdIndex& front, const MaterialIdIndex& back);
// Whether none of the mesh's traced runs has a mask texture.
bool IsTracedOpaque(const meshes::IndexedMesh& mesh);
// Whether the mesh is a moving billboard whose texture coordinates address only the first quarter
// of its atlas: its coordinates are scaled by BillboardAtlasQuarter.
bool AddressesBillboardAtlasQuarter(const meshes::IndexedMesh& mesh);
inline constexpr float BillboardAtlasQuarter = 0.25f;
// The surfaces (albedo and emission) of `scene`'s materials, with their albedo textures' mean
// colours where those have loaded.
gi::HitAlbedoTable::Surfaces SceneMaterialAlbedo(const SceneRenderingManager& scene);
// Whether the albedo texture of `scene`'s material `id` (if it has one, videos aside) has loaded
// its mean colour, so that SceneMaterialAlbedo gives its final albedo; true for a material not
// in the scene.
bool SceneMaterialAlbedoSettled(const SceneRenderingManager& scene, const world::EntityId& id);
// The albedo reference of each face the structure takes of a model (OpaqueTriangleIndices of its
// mesh, or a meshlet's traced ranges), face for face: its run's front material's in the model's
// map (without gi::HitAlbedoTable::TexturedReference), gi::UnknownHitAlbedo where the map does
// not know it. With `texelMaterials`, also the material index of each face whose hits take that
// material's texels (its reference is marked textured), -1 for the others; with `runMaterials`,
// each face's run's (front) material, null where the faces know none.
std::vector<uint32_t> OpaqueTriangleAlbedo(const BvhModelInstance& model,
                                           std::vector<int32_t>* texelMaterials = nullptr,
                                           std::vector<const MaterialIdIndex*>* runMaterials = nullptr);
// A traced face's texture record ("BvhFaceMasks", in a tracer's face order): its corners'
// texture coordinates, the material (its index in the tables) whose mask texture decides its
// cover, -1 where it covers everywhere, and the material whose albedo texture's texels its hits
// take, -1 where they take its albedo word.
struct FaceMask {
    glm::vec2 a{0.0f};
    glm::vec2 b{0.0f};
    glm::vec2 c{0.0f};
    int32_t material = -1;
    int32_t albedoMaterial = -1;
};
static_assert(sizeof(FaceMask) == 32);
// The texture coordinates of a mesh's vertex times `scale`; 0 past its coordinates.
glm::vec2 VertexUv(const meshes::IndexedMesh& mesh, uint32_t vertex, float scale);
// The texture coordinates of a model's vertex: a meshlet's own, or its mesh's times `scale`.
glm::vec2 VertexUv(const BvhModelInstance& model, uint32_t vertex, float scale);

class AccelerationStructureUpdaterBase : public rhi::GPUResourceAllocatorUser {
public:
    enum class BvhBuildResult : uint32_t { Success = 0, Aborted = 1, OutOfMemory = 2, Failed = 3 };
    enum class BvhInstance : uint32_t { Primary = 0, Secondary = 1 };
    enum BvhUpdateType : int { None = 0, ProcessorsOnly = 1, GeometryAttributes = 2, FullRebuild = 3 };
    using ChangeInfo = world::ModificationInfo::ChangeInfo;
    // Where a processor of the chain got to in the current (or last) build iteration.
    enum class MeshletProcessorStatus : uint32_t { Pending = 0, Running = 1, Stopped = 2, Finished = 3 };

    // One request and, once built, its result.
    struct AccelerationStructureUpdateParameters {
        std::chrono::steady_clock::time_point requestTime{};
        std::chrono::steady_clock::time_point completionTime{};
        // The camera the structure is built for.
        world::Camera camera{1.5707964f, CameraParams::HORIZONTAL, glm::uvec2(1, 1), glm::vec2(0.05f, 2000.0f)};
        bool rebuildBecauseOfWorldChange = false;
        // Built over nothing of the scene: the structure holds the stand-in quad alone.
        bool sceneless = false;
        BvhCullingParameters cullingParameters;
        int updateType = None;
        uint64_t buildNumber = 0;
        std::vector<BvhModelInstance> models;
        // The instances the processors ran over (shared by a processors-only update with the
        // build it follows) and their faces.
        std::shared_ptr<std::vector<BvhMeshletInstance>> meshletInstances;
        size_t meshletFaceCount = 0;
        std::vector<ChangeInfo> changes;
        // The entities the occlusion of transparent objects is sampled over after a full build
        // (taken with the request, dropped once used).
        std::vector<std::shared_ptr<world::ModelEntity>> occlusionEntities;
        // The entities the culler chooses from (taken with the request, dropped once culled).
        std::vector<std::shared_ptr<world::ModelEntity>> cullEntities;
        // What the culler chose whole: its first two lists (empty where it made fewer) and the
        // distinct model data of its lists with their triangles.
        std::vector<std::shared_ptr<world::ModelEntity>> firstModelList;
        std::vector<std::shared_ptr<world::ModelEntity>> secondModelList;
        std::vector<std::shared_ptr<world::ModelData>> modelDatas;
        size_t modelTriangleCount = 0;
        // The materials' albedo references (gi::HitAlbedoTable::references, taken with the
        // request).
        std::shared_ptr<const MaterialAlbedoMap> materialAlbedo;
        // The scene's model data (taken with the request, dropped once the build is done).
        std::vector<std::shared_ptr<world::ModelData>> sceneModelDatas;
    };

    // `gpuJobScheduler` runs the build's GPU work on the render thread (tagged with `jobTag`);
    // the thread is not started here.
    AccelerationStructureUpdaterBase(std::string name, const std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                     SceneGeometryFunction sceneGeometry, const CVarRegistry& registry,
                                     uint32_t vertexAttributes, std::mutex& sharedBuildMutex,
                                     rhi::IJobScheduler* gpuJobScheduler, unsigned long jobTag);
    // Joins the build thread if it still runs.
    ~AccelerationStructureUpdaterBase() override;

    virtual bool hasValidAccelerationStructure(int instance) const;
    virtual bool isReadyForUse() const { return m_readyForUse; }
    virtual void updateDrawcallUberParams(rhi::shader::UberParams& params) const;
    virtual void updateDrawcallUniforms(rhi::DrawCall& drawCall, BvhInstance instance) const;
    virtual void cleanup() {}
    // Binds the structure of `instance` to a ray-tracing call of `shaderName` and executes it;
    // false when nothing was executed.
    virtual bool executeRaytracingCall(rhi::DrawCall& drawCall, std::string_view shaderName,
                                       const rhi::shader::UberParams& params, int topLevelIndex,
                                       BvhInstance instance) = 0;
    // Build thread: a complete new structure over `models`; `meshletInstances` are the request's
    // instances, which the models of meshlet instances name by position.
    virtual BvhBuildResult buildBVH(const std::vector<BvhModelInstance>& models,
                                    std::vector<BvhMeshletInstance>& meshletInstances) = 0;
    virtual bool canStartNewConstruction() const = 0;
    // Render thread, once a frame while the structure is traced: brings up to `limit` (-1: all) of
    // its animated and dynamic meshes up to date for `camera` in the structure of `instance`. By
    // default the structure holds none.
    virtual void updateDynamicMeshes(int limit, const world::Camera& camera, BvhInstance instance);
    // Build thread, by default nothing: the meshlet instances of a full build once the processors
    // ran over them, before buildBVH; those of the structure in use before their per-face
    // attributes are uploaded again.
    virtual void preprocessMeshlets(std::vector<BvhMeshletInstance>& meshletInstances);
    virtual void preprocessMeshletsPartialBuildBVH(std::vector<BvhMeshletInstance>& meshletInstances);
    // Build thread, after a full build that took models the culler chose: what is kept per model
    // for models no longer among `modelDatas` (the scene's) may go. By default nothing is kept.
    virtual void clearUnusedBLASCaches(const std::vector<std::shared_ptr<world::ModelData>>& modelDatas) const;
    // Build thread: a processor changed per-face attributes of the instances of the structure in
    // use, which are to be uploaded again without a rebuild; by default there are none to upload.
    virtual BvhBuildResult updateGeometryAttributesInBVH(const std::vector<BvhMeshletInstance>& meshletInstances,
                                                         size_t meshletFaceCount);

    // The meshlet processors run in the order they were added. Neither is called while a build
    // is outstanding (they wait for a running iteration to end).
    void addMeshletProcessorToChain(std::shared_ptr<IAccelerationStructureMeshletProcessor> processor);
    // Removes every entry of `processor`.
    void removeMeshletProcessor(const std::shared_ptr<IAccelerationStructureMeshletProcessor>& processor);
    // Render thread.
    size_t getMeshletProcessorCount() const noexcept { return m_processorChain.size(); }
    // The statuses the last iteration left, in chain order (waits for a running iteration).
    std::vector<MeshletProcessorStatus> getMeshletProcessorStatuses() const;
    // The processor whose `process` runs on the build thread now, empty otherwise (any thread).
    std::shared_ptr<IAccelerationStructureMeshletProcessor> getRunningProcessor() const;
    void setMeshletSource(MeshletSourceFunction source) { m_meshletSource = std::move(source); }
    // Replaces the scene geometry function (before the first request).
    void setSceneGeometry(SceneGeometryFunction sceneGeometry) { m_sceneGeometry = std::move(sceneGeometry); }
    // Where the hits' albedo comes from: the materials' surfaces, taken on the render thread
    // by the first trigger and by each one whose changes name a material (before the first
    // request). The words fill the updater's material table (gi::HitAlbedoTable), which the
    // traced calls find as "BvhMaterialAlbedo" and whose references each full request gives its
    // faces. Without one every face's material is unknown.
    void setMaterialAlbedo(MaterialAlbedoFunction materialAlbedo) { m_materialAlbedo = std::move(materialAlbedo); }
    // Where the tracers' mask test finds the materials' tables and textures (not owned; it
    // outlives the updater). Without them every face covers everywhere.
    void setMaterialTables(const ISceneRenderingManager* scene) noexcept { m_materialTables = scene; }
    const ISceneRenderingManager* getMaterialTables() const noexcept { return m_materialTables; }
    // Whether the structure is built over the meshlet instances too: each takes the meshlet's
    // faces drawn neither transparent nor as water, placed by the instance (a mesh per meshlet,
    // kept while the meshlet lives), beside the scene geometry's models.
    void setBuildOverMeshlets(bool meshlets) noexcept { m_buildOverMeshlets = meshlets; }
    // Without a function requests carry the record's defaults.
    void setBvhCullingParameterFunction(BvhCullingParameterFunction function)
    {
        m_cullingParameterFunction = std::move(function);
    }
    BvhCullingParameters getBvhCullingParameters(bool highQualityCapture) const;
    // The updater owns the culler: each full build lets it choose from the entities `entities`
    // lists at the request, with the request's parameters; a culling that was aborted ends the
    // build as aborted. The culler's answer to isCameraDependent becomes the updater's. Not while
    // a build is outstanding.
    void setCuller(std::shared_ptr<BvhCullingBase> culler, ModelEntityListFunction entities);
    // The scene's model data, taken with each full request whose build is to drop what it kept
    // for models the scene no longer has (clearUnusedBLASCaches); without it nothing is dropped.
    void setSceneModelDatas(std::function<std::vector<std::shared_ptr<world::ModelData>>()> modelDatas)
    {
        m_sceneModelDatas = std::move(modelDatas);
    }
    const std::shared_ptr<BvhCullingBase>& getCuller() const noexcept { return m_culler; }
    // The updater owns the generator and becomes its tracer: at the end of each full build (unless
    // r_skipAlphaOcclusionUpdate) it samples the entities `entities` lists at the request, from
    // the build's camera, within half of r_jobsGPUTimeBudget. Not while a build is outstanding.
    void setAlphaOcclusionGenerator(std::shared_ptr<gi::AlphaOcclusionGenerator> generator,
                                    ModelEntityListFunction entities);
    const std::shared_ptr<gi::AlphaOcclusionGenerator>& getAlphaOcclusionGenerator() const noexcept
    {
        return m_alphaOcclusionGenerator;
    }
    // The render thread's clock for the times of requests and builds taken over (tests set their
    // own); the steady clock by default.
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;
    void setTimeSource(TimeSource now) { m_now = std::move(now); }
    // Emitted on the render thread when a build that a world change asked for is taken over.
    lsignal::signal<void()>& getRebuildBecauseOfWorldChangeSignal() noexcept { return m_rebuildBecauseOfWorldChange; }

    // Once per updater.
    void startBuildThread();
    // Asks the thread to quit and joins it; a second call does nothing.
    void joinBuildThread();

    // Takes over a finished build, records the frame's changes and requests a build when they,
    // or `forceRebuild`, call for one and no build is outstanding; true when it requested one.
    // Throws rhi::RendererErrorInstantCloseException once the build thread has crashed.
    bool triggerUpdateIfRequired(const world::Camera& camera, const RenderingMode& mode,
                                 const std::vector<ChangeInfo>& changes, bool forceRebuild);
    // Not while a build is outstanding; during a video not while the structure is not the one
    // for the video's next update; with a camera-dependent choice not while the camera lies more
    // than 0.75 from the camera the structure was built for.
    bool isReadyForUseAt(const world::Camera& camera, const RenderingMode& mode) const;
    // Whether the camera calls for a rebuild that has not been taken over yet (by the tests of
    // isReadyForUseAt, without the outstanding build).
    bool isRebuildPending(const world::Camera& camera, const RenderingMode& mode) const;
    // Whether what goes into the structure depends on where the camera is (the GI's meshlets
    // do): the camera's moves then ask for rebuilds.
    void setCameraDependent(bool dependent) noexcept { m_cameraDependent = dependent; }
    bool isCameraDependent() const noexcept { return m_cameraDependent; }
    // FullRebuild when a camera-dependent structure is to follow the camera (a move of more than
    // 0.05, or a turn where the parameters ask for it, at most every 0.501 s but at once for a
    // panorama; the start of a capture; changed culling parameters; during a fixed-rate video,
    // the camera of its next update); None otherwise.
    int determineUpdateTypeFromCameraChanges(const world::Camera& camera, const RenderingMode& mode) const;
    // No build is requested while BVH updates are off or the frame accumulates.
    bool needToSkipUpdate(const RenderingMode& mode) const;
    // Stops a running build and waits for it (in steps of half the watchdog's time-out, or one
    // minute without one); the changes of the stopped request are kept for the next trigger.
    void abortRunningConstruction(::IWatchdog* watchdog);

    // The running capture, if any (not owned; null: no capture). During a video at a fixed frame
    // rate each request is built for the camera of the video's next update, not the frame's.
    void setCaptureSink(const ICaptureFrameSink* capture) noexcept { m_capture = capture; }
    // How far the frames of a fixed-rate video are from the last update in the interval to the
    // next one, as the weight of the newest structure against the one before it: 1 at an update,
    // falling by 1 / (`rec_fps` x `rec_secondsPerBvhUpdate`) each frame; 0 while no such video
    // runs or none of its frames is finished.
    float getBvhIntervalBlending() const;
    // The structure before the newest is only needed for that blending.
    bool canReleaseSecondaryAccelerationStructureInstance() const;
    bool isCapturingAnything() const;
    bool isHQCapture() const;

    // Whether the structure in use holds nothing of the scene (built over the stand-in quad alone)
    // while a rebuild for a world change is outstanding or waits to be requested: rays traced now
    // would meet none of the world that arrived.
    bool isStandInAwaitingWorld() const noexcept
    {
        return m_currentParameters.sceneless && (m_worldChangedSinceRequest || m_worldChangeBuildOutstanding);
    }
    bool isLastBuildOutOfMemory() const noexcept { return m_lastBuildOutOfMemory; }
    // Forgets the last result: not ready, not out of memory.
    void resetReadyAndOutOfMemory() noexcept
    {
        m_readyForUse = false;
        m_lastBuildOutOfMemory = false;
    }
    bool isBuildThreadCrashed() const noexcept { return m_buildThreadCrashed; }
    bool isBuildRequested() const noexcept { return m_buildRequested; }
    const std::string& getName() const noexcept { return m_name; }
    uint32_t getVertexAttributes() const noexcept { return m_vertexAttributes; }
    const AccelerationStructureUpdateParameters& getCurrentParameters() const noexcept { return m_currentParameters; }
    // The update a list of world changes calls for: a model entity added, cleared or modified, or
    // one removed that the structure holds, rebuilds it; so does a modified material while a
    // capture runs.
    int determineUpdateTypeFromWorldChanges(const std::vector<ChangeInfo>& changes) const;

protected:
    // Build thread: runs the chain over `meshletInstances`; 0 when a processor stopped it (or an
    // abort cut it), else the largest answer (1 for an empty chain).
    int callMeshletProcessors(const world::Camera& camera, std::vector<BvhMeshletInstance>& meshletInstances,
                              const std::vector<ChangeInfo>& changes);
    bool isAbortRequested() const noexcept { return m_abortRequested; }
    rhi::IJobScheduler& jobScheduler() noexcept { return m_jobScheduler; }
    const CVarRegistry& registry() const noexcept { return m_registry; }
    // A changed value of `variable` makes the next request a full rebuild, as a change of the
    // variables every updater watches does.
    void watchVariable(const CVarBase& variable);
    // Any thread: the next request is a full rebuild (the structure in use can no longer be
    // brought up to date by a partial update).
    void requestFullRebuild() noexcept { m_watchedVariableSet = true; }

private:
    void setRunningProcessor(std::shared_ptr<IAccelerationStructureMeshletProcessor> processor);
    void bvhBuildThread_main();
    BvhBuildResult bvhBuildThread_buildIteration();
    BvhBuildResult doFullBVHRebuild(AccelerationStructureUpdateParameters& request);
    BvhBuildResult doPartialBVHUpdate(AccelerationStructureUpdateParameters& request);
    // Build thread: the placed meshes of the request's meshlet instances.
    void addMeshletGeometry(AccelerationStructureUpdateParameters& request);
    // Build thread: the culler's choice added to the request; false when it was aborted.
    bool cullRequest(AccelerationStructureUpdateParameters& request);
    // Render thread: the material table and its buffer brought up to the materials' surfaces where
    // `changes` name a material (or nothing was taken yet).
    void updateMaterialAlbedo(const std::vector<ChangeInfo>& changes);

    const CVarRegistry& m_registry;
    TimeSource m_now = [] { return std::chrono::steady_clock::now(); };
    SceneGeometryFunction m_sceneGeometry;
    MaterialAlbedoFunction m_materialAlbedo;
    gi::HitAlbedoTable m_hitAlbedo;
    std::shared_ptr<rhi::SSBO> m_materialAlbedoBuffer;
    const ISceneRenderingManager* m_materialTables = nullptr;
    MeshletSourceFunction m_meshletSource;
    BvhCullingParameterFunction m_cullingParameterFunction;
    std::shared_ptr<gi::AlphaOcclusionGenerator> m_alphaOcclusionGenerator;
    ModelEntityListFunction m_alphaOcclusionEntities;
    std::shared_ptr<BvhCullingBase> m_culler;
    ModelEntityListFunction m_cullEntities;
    std::function<std::vector<std::shared_ptr<world::ModelData>>()> m_sceneModelDatas;
    lsignal::signal<void()> m_rebuildBecauseOfWorldChange;
    const ICaptureFrameSink* m_capture = nullptr;
    mutable std::mutex m_updaterMutex;
    std::vector<std::pair<std::shared_ptr<IAccelerationStructureMeshletProcessor>, MeshletProcessorStatus>>
        m_processorChain;
    // Set by the build thread around each processor's run.
    mutable std::mutex m_runningProcessorMutex;
    std::shared_ptr<IAccelerationStructureMeshletProcessor> m_runningProcessor;
    std::string m_name;
    rhi::IJobScheduler* m_gpuJobScheduler;
    unsigned long m_jobTag;
    rhi::TaggedJobScheduler m_jobScheduler;
    uint32_t m_vertexAttributes;
    std::atomic<bool> m_buildRequested{false};
    bool m_worldChangedSinceRequest = true;
    // Render thread: the outstanding build was asked for by a world change.
    bool m_worldChangeBuildOutstanding = false;
    AccelerationStructureUpdateParameters m_currentParameters;
    AccelerationStructureUpdateParameters m_parameterSlots[2];
    // Made by the trigger with each request: the build thread fulfils the promise, the render
    // thread alone reads the future.
    std::future<BvhBuildResult> m_buildResult;
    std::promise<BvhBuildResult> m_requestPromise;
    std::atomic<bool> m_abortRequested{true};
    int m_pendingUpdateType = None;
    std::vector<ChangeInfo> m_pendingChanges;
    std::atomic<bool> m_buildThreadCrashed{false};
    std::condition_variable m_wakeCondition;
    std::mutex m_wakeMutex;
    std::atomic<bool> m_quitRequested{false};
    std::thread m_buildThread;
    std::mutex& m_sharedBuildMutex;
    bool m_readyForUse = false;
    bool m_cameraDependent = false;
    bool m_buildOverMeshlets = false;
    // Build thread: the mesh of each meshlet built over, while the meshlet lives.
    struct MeshletMesh {
        std::weak_ptr<const void> meshlet;
        std::shared_ptr<const meshes::IndexedMesh> mesh;
    };
    std::unordered_map<const void*, MeshletMesh> m_meshletMeshes;
    bool m_lastBuildOutOfMemory = false;
    uint64_t m_nextBuildNumber = 1;
    // Set by a change of one of the variables that change what a structure holds or how it is
    // traced (r_giSkipShadows, r_giMinMaxBvhEdgeLengthLit and -Unlit, vr_hmd, sys_spec,
    // r_lightBrightness, r_meshletRayQueries; on whichever thread sets it), or by
    // requestFullRebuild: the next request is a full rebuild, also when frames that took no
    // request came between.
    std::atomic<bool> m_watchedVariableSet{false};
    // Last, so that the connections end before the rest.
    SignalContainer m_variableConnections;
};

} // namespace vistrel::renderer::rl::bvh
