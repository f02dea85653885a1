/*
 * Keeps the GPU side of a world in step with its collections and draws the scene geometry from it.
 * A world switch runs through preFrameUpdate, which empties the change lists, and onUpdateData,
 * which updates entities, models, meshlets, materials, height maps and lights in that order and
 * then the bounds. Between switches, updateAsyncTextureLoading brings in textures that finished
 * loading, advances the videos and interrupts the rendering mode when the scene looks different.
 * The change lists in the entity, material and light managers are the shared state that decides
 * how much of this work runs. The draw methods take an id from an earlier culling registration and
 * fall back to unculled drawing when that id is not valid.
 */
#include "rl/scene/SceneRenderingManager.h"

#include "rhi/RendererErrorState.h"
#include "rl/videotextures/VideoTextureManager.h"
#include "rl/videotextures/VideoTextureRenderer.h"

#include "rl/bvh/BvhMeshletSplit.h"
#include "rl/bvh/MeshletUnwrapper.h"
#include "rl/frame/RenderingMode.h"
#include "rl/gi/ProjectedSurfaceAreaEstimator.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/ShadowCasterDraws.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/progress/ProgressMapper.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TypedBuffers.h"
#include "textures/scene/SceneTextureManagementArrays.h"
#include "textures/scene/SceneTextureManagementBindless.h"
#include "world/file/WorldDataContainer.h"
#include "world/models/ModelEntity.h"
#include "world/textures/TextureDataManager.h"

#include <algorithm>

namespace vistrel::renderer::rl {

namespace {

// The scene textures' video requests play in `videos` (scene textures made anew after a clear
// take them too). Before the materials request their textures: a video queued without the hooks
// would load as an image and fail.
void attachVideoTextures(videotextures::VideoTextureManager& videos, SceneTextureManagementBase* textures,
                         rhi::RenderExecutor& executor)
{
    // Both onUpdateData and updateAsyncTextureLoading come through here, so the hook test keeps
    // repeated calls from attaching a second time. Null textures are skipped and get their hooks
    // on a later call.
    if (textures && !textures->hasVideoTextureHooks()) {
        videos.attachTo(*textures, executor);
    }
}

} // namespace

// Members are built in the order the header declares them, not in the order of this list. Several
// managers take earlier ones by argument: height maps go into materials, culling into the render
// manager, and both chains into the model and entity managers. Moving a declaration in the header
// could hand a manager an object that is not constructed yet. m_allocator is declared after all of
// them, which is why they receive the `allocator` parameter and not the member.
SceneRenderingManager::SceneRenderingManager(rhi::RenderExecutor& executor,
                                             const rhi::GPUResourceAllocatorPtr& allocator, FilesystemBase& filesystem,
                                             CVarRegistry& registry, world::TextureDataManager& textureDataManager,
                                             physics::IPhysics& physics)
    : m_executor(executor)
    , m_registry(registry)
    , m_textureDataManager(textureDataManager)
    , m_windProperties(registry, textureDataManager)
    , m_heightmapProcessor(registry)
    , m_materialDataManager(filesystem, registry, executor, allocator, textureDataManager.getMaterialSceneTextures(),
                            m_heightmapProcessor)
    , m_cullingManager(registry)
    , m_modelRenderManager(registry, m_cullingManager)
    , m_modelDataManager(executor, m_modelRenderManager, registry, m_materialDataManager)
    , m_modelEntityManager(registry, executor, m_modelDataManager, m_modelRenderManager, m_materialDataManager, physics)
    , m_lightManager(physics, registry, filesystem)
    , m_physics(physics)
    , m_allocator(allocator)
{
    m_cullingManager.setGPUResourceAllocator(allocator, 0, rhi::GpuMemoryTrackerBase::AllocationGroup::MISC);
    m_modelRenderManager.setGPUResourceAllocator(allocator, 0, rhi::GpuMemoryTrackerBase::AllocationGroup::GEOMETRY);
    // The lambda keeps a reference to the registry, so the registry must outlive the model data
    // manager. A new splitter is built for each call, so no splitter object is shared between
    // batches of models.
    m_modelDataManager.setMeshletSplitter(
        [&registry](const std::vector<std::shared_ptr<world::ModelData>>& models, IProgressReport* progress) {
            bvh::BvhMeshletSplit(registry).addMeshletsToModelsAndPrepareForUnwrapping(models, progress);
        });
    m_materialDataManager.initialize();
    m_modelRenderManager.initialize();
    m_lightManager.initialize(&executor, allocator);
    // Created here unconditionally, so the destructor and the attach calls can dereference
    // m_videoTextures without a null test.
    m_videoTextures = std::make_unique<videotextures::VideoTextureManager>(filesystem, registry);
    m_videoTextures->setGPUResourceAllocator(allocator);
    // The slot belongs to this object's SignalContainer base, and the destructor clears it because
    // the lambda captures `this`.
    registry.sys_spec.valueChangedSignal.create_connection(
        [this](int oldValue, int newValue) {
            // Only leaving 0 matters: 0 to 2 runs the meshlet step for the whole scene, while 1 to
            // 2 or 2 to 0 does nothing. updateMeshlets tests sys_spec.value again, so the step
            // depends on the variable already holding the new value when the signal fires.
            if (oldValue == 0 && newValue != 0) {
                updateMeshletsForSysSpecSwitch();
            }
        },
        obtainSlot());
}

// The texture data manager is only referenced, so the scene textures can outlive this object.
// Their video hooks are therefore removed while m_videoTextures still exists.
SceneRenderingManager::~SceneRenderingManager()
{
    if (SceneTextureManagementBase* textures = m_textureDataManager.getSceneTextureManagement()) {
        m_videoTextures->detachFrom(*textures);
    }
    // Disconnects before the members are destroyed, so that a later sys_spec change cannot call
    // into a half-destroyed manager.
    clearSlots();
}

// Without `clear` the lists stay as they are, so earlier changes still count as changes of this
// frame in the next onUpdateData. The model data manager is not reset here.
void SceneRenderingManager::preFrameUpdate(bool clear)
{
    if (!clear) {
        return;
    }
    m_modelEntityManager.resetModificationInfo();
    m_materialDataManager.resetModificationInfo();
    m_lightManager.resetModificationInfo();
}

// The order carries dependencies: entity changes decide whether meshlets are updated, and video
// hooks must be in place before the materials request textures. Height maps follow the materials
// for the same reason, as they work on the textures those requested.
bool SceneRenderingManager::onUpdateData(IProgressReport* progress)
{
    ProgressMapper steps(progress, 4);
    m_modelEntityManager.postUpdate(steps[0]);
    m_modelDataManager.postUpdate();
    steps[1]->reportProgress(1.0f);
    // Skipped when no model entity changed, in which case the third progress part gets no report.
    // The final report of 1.0 closes the gap.
    if (didSceneGeometryChangeThisFrame()) {
        updateMeshlets(m_modelEntityManager.getChanges(), steps[2]);
    }
    attachVideoTextures(*m_videoTextures, m_textureDataManager.getSceneTextureManagement(), m_executor);
    m_materialDataManager.updateData(steps[3]);
    updateHeightmaps(nullptr);
    // Read before the lights' updateData, so the result reflects the change lists as they stood up
    // to this point.
    const bool changed = didAnyCollectionChangeThisFrame();
    m_lightManager.updateData(didSceneGeometryChangeThisFrame(), true);
    if (changed) {
        // Listeners run before this call rebuilds the global bounding box. One that needs the new
        // bounds has to read them later.
        m_onIsUpdatingChanged();
        updateGlobalBoundingBox();
    }
    if (progress) {
        progress->reportProgress(1.0f);
    }
    return changed;
}

// Runs for a changed scene and for the switch away from sys_spec 0. Models are split first, since
// both the area measurement and the unwrapper work on the resulting meshlets. The unwrapper and
// the estimator are made on first use, so a session that stays at sys_spec 0 never creates them
// here.
void SceneRenderingManager::updateMeshlets(const std::vector<world::ModificationInfo::ChangeInfo>& changes,
                                           IProgressReport* progress)
{
    if (m_registry.sys_spec.value == 0) {
        return;
    }
    ProgressMapper steps(progress, 2);
    m_modelDataManager.splitModelsIntoMeshlets(steps[0]);
    if (!m_meshletUnwrapper) {
        m_meshletUnwrapper = std::make_unique<bvh::MeshletUnwrapper>(m_registry);
    }
    // The new meshlets' areas are measured while no unwrapping task rewrites meshlets.
    if (!m_surfaceAreas) {
        m_surfaceAreas = std::make_unique<gi::ProjectedSurfaceAreaEstimator>(m_allocator);
    }
    // If the tasks did not pause, the measurement is skipped for this update instead of reading
    // meshlets that are being rewritten. resume is called in both cases, so the unwrapper does not
    // stay paused after a failed request.
    const bool paused = m_meshletUnwrapper->pauseAndWaitUntilPausedBlocking();
    if (paused) {
        m_surfaceAreas->updateModelSurfaceAreas(m_executor, m_modelDataManager.getModelDatas(), steps[1]);
    }
    m_meshletUnwrapper->resume();
    // The world and bvh id types differ, so each id is rebuilt with its index cast to 32 bits.
    std::vector<bvh::MeshletId> removed;
    for (const world::MeshletId& id : m_modelDataManager.getMeshletsToRemove()) {
        removed.push_back(bvh::MeshletId{id.groupId, static_cast<std::uint32_t>(id.index)});
    }
    // Removal goes first: were an id both dropped and queued in the same update, the other order
    // could take out the entry just added.
    m_meshletUnwrapper->removeMeshletsFromUnwrapper(removed);
    m_meshletUnwrapper->addMeshletsToUnwrapper(changes, m_modelDataManager);
    m_meshletUnwrapper->updateMeshletInstancePositionsForUnwrap(changes, m_modelDataManager.getModelDatas(),
                                                                m_modelDataManager, m_modelEntityManager);
    // Counts only updates that got past the sys_spec test, so calls at level 0 leave it unchanged.
    ++m_meshletUpdates;
    if (progress) {
        progress->reportProgress(1.0f);
    }
}

// While sys_spec was 0, updateMeshlets returned early and the unwrapper heard of no entity.
// Reporting each one as Added makes up for that through the normal path. Null entries in the
// entity list are skipped.
void SceneRenderingManager::updateMeshletsForSysSpecSwitch()
{
    std::vector<world::ModificationInfo::ChangeInfo> changes;
    for (const std::shared_ptr<world::ModelEntity>& entity : m_modelEntityManager.getModelEntities()) {
        if (entity) {
            changes.push_back({world::ModificationInfo::ModelInstances, world::ModificationInfo::Operation::Added,
                               entity->getEntityId()});
        }
    }
    updateMeshlets(changes, nullptr);
}

// Counterpart of the material, render manager and light initialize calls in the constructor. No
// other method of this class repeats those calls.
void SceneRenderingManager::unloadAllData()
{
    m_modelRenderManager.unloadFromGpu();
    m_materialDataManager.unloadFromGpu();
    m_lightManager.uninitialize();
}

void SceneRenderingManager::addSceneDataToExport(world::WorldDataContainer& container, const FilesystemBase& filesystem,
                                                 world::StandaloneMode mode) const
{
    container.addMaterials(m_materialDataManager.getMaterialsToSave(filesystem, mode));
    container.addModelDatas(m_modelDataManager.getModelDatas());
    container.addModelEntites(m_modelEntityManager.getModelEntities());
    container.addLights(m_lightManager.getLightsToSave(filesystem, true));
}

void SceneRenderingManager::copyTextures(const FilesystemBase& filesystem, const world::ImagePostprocess& copy,
                                         world::StandaloneMode mode) const
{
    m_materialDataManager.copyTextures(filesystem, copy, mode);
}

bool SceneRenderingManager::didAnyCollectionChangeThisFrame() const noexcept
{
    return m_modelEntityManager.isChanged() || m_lightManager.isChanged() || m_materialDataManager.isChanged();
}

// Returns copies, so the result stays usable after preFrameUpdate has emptied the lists.
std::vector<world::ModificationInfo::ChangeInfo> SceneRenderingManager::getAllChangesInThisFrame() const
{
    std::vector<world::ModificationInfo::ChangeInfo> all;
    // The casts give the three managers one common pointer type, which the braced list needs in
    // order to be deduced.
    for (const world::ModificationInfo* list : {static_cast<const world::ModificationInfo*>(&m_materialDataManager),
                                                static_cast<const world::ModificationInfo*>(&m_modelEntityManager),
                                                static_cast<const world::ModificationInfo*>(&m_lightManager)}) {
        all.insert(all.end(), list->getChanges().begin(), list->getChanges().end());
    }
    return all;
}

// Works in a fixed order: take in finished textures, advance the videos, consult the interrupt
// gate, then refresh height maps and material changes for the textures that arrived. The return
// value is true only if this call delivered textures and none are still loading. A call with
// nothing new returns false even when loading has long been complete.
bool SceneRenderingManager::updateAsyncTextureLoading(rhi::RenderExecutor& executor, RenderingMode& renderingMode,
                                                      uint64_t frameIndex)
{
    SceneTextureManagementBase* textures = m_textureDataManager.getSceneTextureManagement();
    if (!textures) {
        return false;
    }
    attachVideoTextures(*m_videoTextures, textures, executor);
    const SceneTextureManagementBase::LoadingChanges changes =
        textures->updateAsyncTextureLoadingAndReturnInfoAboutChanges();
    const auto now = std::chrono::steady_clock::now();
    // An unset time point marks the first update, which gets a step of 0 so that the videos do not
    // jump by the clock's whole running time. Later calls use the seconds since the previous one,
    // about 0.016 at 60 frames per second.
    double frameTime = m_lastVideoUpdate == std::chrono::steady_clock::time_point()
                           ? 0.0
                           : std::chrono::duration<double>(now - m_lastVideoUpdate).count();
    m_lastVideoUpdate = now;
    double waitBudget = m_registry.r_forceVideoResponsive.value ? 1000.0 : 0.0;
    // A step given through setVideoTextureStep replaces the measured time and stays in force until
    // another is given. The wait budget can only be raised by it: with a step of {0.04, 2.0} the
    // budget is 2 seconds, or 1000 if r_forceVideoResponsive is set.
    if (m_videoStep) {
        frameTime = m_videoStep->first;
        waitBudget = std::max(waitBudget, m_videoStep->second);
    }
    // The renderer is bound to one scene texture object, so it is rebuilt when that object has
    // been replaced. Without video textures none is created.
    if (!m_videoTextures->getVideoTextures().empty()
        && (!m_videoTextureRenderer || &m_videoTextureRenderer->getSceneTextureManagement() != textures)) {
        m_videoTextureRenderer =
            std::make_unique<videotextures::VideoTextureRenderer>(executor, nullptr, *textures, *m_videoTextures);
    }
    if (m_videoTextureRenderer) {
        m_videoTextureRenderer->updateVideoTextures(frameTime, waitBudget);
    }
    const bool done = !textures->isLoadingTextures();
    // The gate is asked on each call that has scene textures, before the early return below, so it
    // also sees frames in which no texture arrived.
    if (m_interruptGate.update(changes.changed, done, frameIndex,
                               m_registry.r_asyncSceneChangeInterruptMinimumFrameDistance.value)) {
        // Casters with a mask texture cast by their mask, so shadow maps drawn before the texture
        // arrived no longer match. They are invalidated before the rendering mode is interrupted.
        m_lightManager.invalidateShadowMaps();
        renderingMode.interrupt(InterruptionRequest::SCENE_CHANGE);
    }
    if (changes.textures.empty()) {
        return false;
    }
    updateHeightmaps(&changes.textures);
    m_materialDataManager.generateChangesForAsyncLoadedTextures(changes.textures);
    return done;
}

// Starts again from the entities' box, so the result can shrink as well as grow. The lights are
// added on top, which is the difference from getGlobalGeometricBoundingBox.
void SceneRenderingManager::updateGlobalBoundingBox()
{
    m_globalBoundingBox = m_modelEntityManager.getGlobalBoundingBox();
    m_globalBoundingBox.addBox(m_lightManager.getGlobalLightBoundingBox());
}

// The vector is stored, so getWindVector returns the same value until the next call.
void SceneRenderingManager::updateWind(const glm::vec3& direction, float strength, float dt)
{
    m_windProperties.update(world::WindProperties::All, direction, strength, dt);
    m_wind = m_windProperties.getWindVector();
}

ISceneRenderingManager::VegetationWind SceneRenderingManager::getVegetationWind() const
{
    return {m_windProperties.getNoiseTexture(), m_windProperties.getScrollOffsets(),
            m_windProperties.getPreviousScrollOffsets(), m_windProperties.getPreviousWindVector()};
}

// A null `ids` processes all pending textures, as after a world switch; a set limits the work to
// textures that have just arrived. Without scene textures there is nothing to do.
void SceneRenderingManager::updateHeightmaps(const std::unordered_set<uint32_t>* ids)
{
    SceneTextureManagementBase* textures = m_textureDataManager.getSceneTextureManagement();
    if (!textures) {
        return;
    }
    // `first` points into this local vector, so the vector has to live until the processor call
    // has returned. With bindless textures, or when there are no arrays, the processor gets null
    // instead.
    const std::vector<std::shared_ptr<rhi::Texture2DArray>> arrays = getSceneTextureArrays();
    const std::shared_ptr<rhi::Texture2DArray>* first =
        useBindlessTextures() || arrays.empty() ? nullptr : arrays.data();
    const auto gpuMode = static_cast<rhi::GpuMode>(m_registry.sys_gpu.value);
    HeightmapProcessor& processor = m_heightmapProcessor.getProcessor();
    if (ids) {
        processor.updateDataForTextureIds(m_executor, *textures, first, gpuMode, *ids);
    } else {
        processor.updateData(m_executor, *textures, first, gpuMode);
    }
}

// Asked for anew each time and not cached, because the scene textures can be made again after a
// clear. The result can be null.
const SceneTextureManagementBase* SceneRenderingManager::sceneTextures() const
{
    return m_textureDataManager.getSceneTextureManagement();
}

// A handling value of 0 stands for bindless; any other value is treated as texture arrays.
bool SceneRenderingManager::useBindlessTextures() const
{
    return SceneTextureManagementBase::GetAvailableSceneTextureHandling(m_executor, m_registry) == 0;
}

// Yields 2 for texture arrays on any API, 1 for bindless on Vulkan and 0 for bindless elsewhere.
uint32_t SceneRenderingManager::getRequiredTextureHandleType() const
{
    if (!useBindlessTextures()) {
        return 2;
    }
    return m_executor.apiMode() == rhi::GraphicsApiMode::VULKAN ? 1 : 0;
}

// dynamic_cast of a null pointer gives null, so missing scene textures and bindless ones both end
// in an empty list. The two getters below rely on the same behaviour.
std::vector<std::shared_ptr<rhi::Texture2DArray>> SceneRenderingManager::getSceneTextureArrays() const
{
    const auto* arrays = dynamic_cast<const SceneTextureManagementArrays*>(sceneTextures());
    return arrays ? arrays->getSceneTextureArrays() : std::vector<std::shared_ptr<rhi::Texture2DArray>>{};
}

rhi::SamplerSpecification SceneRenderingManager::getSceneTextureArraySampler() const
{
    const auto* arrays = dynamic_cast<const SceneTextureManagementArrays*>(sceneTextures());
    return arrays ? arrays->getSceneTextureArraySampler() : rhi::SamplerSpecification();
}

std::shared_ptr<rhi::StableSamplerArray> SceneRenderingManager::getBindlessSceneTextures() const
{
    const auto* bindless = dynamic_cast<const SceneTextureManagementBindless*>(sceneTextures());
    return bindless ? bindless->getSamplerArray() : nullptr;
}

std::shared_ptr<rhi::BufferObject> SceneRenderingManager::getMaterialsBuffer() const
{
    return m_materialDataManager.getMaterialParametersBuffer();
}

std::shared_ptr<rhi::BufferObject> SceneRenderingManager::getTextureTransformsBuffer() const
{
    return m_materialDataManager.getTextureTransformationBuffer();
}

std::shared_ptr<rhi::BufferObject> SceneRenderingManager::getTextureHandlesBuffer(uint32_t) const
{
    const SceneTextureManagementBase* textures = sceneTextures();
    return textures ? textures->getTextureHandlesBuffer() : nullptr;
}

std::shared_ptr<rhi::BufferObject> SceneRenderingManager::getModelInstanceBuffer() const
{
    return m_modelRenderManager.getModelInstanceBuffer();
}

void SceneRenderingManager::updateMaterialUniforms(rhi::DrawCall& drawCall) const
{
    // The `rl::` prefix is needed: inside the class the unqualified name finds this member and
    // hides the free function. The same holds for fillGBufferZ and fillGBuffer.
    rl::updateMaterialUniforms(drawCall, *this);
}

CullingId SceneRenderingManager::registerForCulling(std::initializer_list<rhi::DrawType> drawTypes)
{
    return m_modelRenderManager.registerForCulling(drawTypes);
}

// An id that is not valid is ignored, so a view that never registered can call this during its own
// teardown.
void SceneRenderingManager::unregisterFromCulling(CullingId id)
{
    if (m_cullingManager.isValidCullingId(id)) {
        m_modelRenderManager.unregisterFromCulling(id);
    }
}

// The opaque call is mandatory and nothing is drawn without it. The draw functions receive local
// copies of the calls, not the caller's objects.
void SceneRenderingManager::fillGBufferZ(const world::Camera& camera, const GeometryDrawCalls& calls,
                                         const rhi::RenderTarget& depth, const GBufferPassProperties& properties,
                                         CullingId id)
{
    if (!calls.opaque) {
        return;
    }
    GBufferPassProperties effective = properties;
    // A view that never registered draws everything unculled.
    effective.updateCulling = properties.updateCulling && m_cullingManager.isValidCullingId(id);
    // One missing call is enough to take the depth-only path, so passing just vegetation or just
    // standard has the same effect as passing neither. The camera, the depth target and the pass
    // properties play no part in it.
    if (!calls.vegetation || !calls.standard) {
        // Only a depth call (shadow maps): every opaque draw type with its own states.
        rhi::DrawCall opaque = *calls.opaque;
        drawSceneGeometry(CullingParameters::CullingResultType::NewlyVisible, id, opaque, drawgroups::AllOpaque,
                          rhi::VertexAttributeBits::Position, m_modelRenderManager, m_executor, {});
        return;
    }
    rhi::DrawCall opaque = *calls.opaque;
    rhi::DrawCall vegetation = *calls.vegetation;
    rhi::DrawCall standard = *calls.standard;
    // The last argument is true when no material names a mask texture.
    rl::fillGBufferZ(camera, opaque, vegetation, standard, depth, id, m_modelRenderManager, m_executor, effective,
                     !m_materialDataManager.namesAnyMaskTexture());
}

ShadowCullingId SceneRenderingManager::registerForShadowCulling(std::initializer_list<rhi::ShadowDrawType> types)
{
    return m_modelRenderManager.registerForCulling(types);
}

void SceneRenderingManager::unregisterFromShadowCulling(ShadowCullingId id)
{
    if (m_cullingManager.isValidCullingId(id)) {
        m_modelRenderManager.unregisterFromCulling(id);
    }
}

// Culls and draws in one go, with the frustum type taken from the camera's projection. Callers
// that want to choose the type themselves use the two steps separately.
void SceneRenderingManager::drawShadowCasters(const world::Camera& camera, const rhi::DrawCall& call,
                                              const rhi::RenderTarget& target, ShadowCullingId id)
{
    cullShadowCasters(camera, id,
                      camera.getProjectionType() == ProjectionType::Orthographic
                          ? CullingParameters::FrustumType::ORTHO
                          : CullingParameters::FrustumType::PERSPECTIVE);
    drawCulledShadowCasters(camera, call, target, id);
}

// Does nothing for an id that is not valid; drawCulledShadowCasters then draws without culling, so
// the pair still gives a complete result.
void SceneRenderingManager::cullShadowCasters(const world::Camera& volume, ShadowCullingId id,
                                              CullingParameters::FrustumType type)
{
    if (m_cullingManager.isValidCullingId(id)) {
        m_modelRenderManager.frustumCullModels(volume, m_executor, id, type);
    }
}

// Draws from the culling result stored under `id`, so cullShadowCasters has to have run with the
// same id and the intended volume beforehand. The camera and the target are not used here.
void SceneRenderingManager::drawCulledShadowCasters(const world::Camera& /*camera*/, const rhi::DrawCall& call,
                                                    const rhi::RenderTarget& /*target*/, ShadowCullingId id)
{
    ShadowCasterDraws casters(call, *this);
    if (!m_cullingManager.isValidCullingId(id)) {
        casters.drawAll(m_modelRenderManager);
        return;
    }
    // The draw types come from the registration, so only types named in registerForShadowCulling
    // are drawn.
    casters.drawCulled(m_modelRenderManager, id, m_cullingManager.getCullingData(id).drawTypes,
                       CullingParameters::CullingResultType::NewlyVisible);
}

// Standard, displaced and vegetation calls are all required, and the pass is skipped if one is
// missing. Decals are optional and select the overload that also takes a decal call.
void SceneRenderingManager::fillGBuffer(const world::Camera& camera, const GeometryDrawCalls& calls,
                                        const rhi::RenderTarget& depth, const GBufferPassProperties& properties,
                                        CullingId id)
{
    if (!calls.standard || !calls.displaced || !calls.vegetation) {
        return;
    }
    GBufferPassProperties effective = properties;
    // Culling is not updated for an id that is not valid, as there is no registration to hold a
    // result.
    effective.updateCulling = properties.updateCulling && m_cullingManager.isValidCullingId(id);
    rhi::DrawCall standard = *calls.standard;
    rhi::DrawCall displaced = *calls.displaced;
    rhi::DrawCall vegetation = *calls.vegetation;
    if (calls.decals) {
        rhi::DrawCall decals = *calls.decals;
        rl::fillGBuffer(camera, standard, displaced, vegetation, decals, depth, id, m_modelRenderManager, m_executor,
                        effective);
    } else {
        rl::fillGBuffer(camera, standard, displaced, vegetation, depth, id, m_modelRenderManager, m_executor,
                        effective);
    }
}

// An unknown id, a null entry and an entity without model data all give nullopt, so a returned
// value always carries model data.
std::optional<ISceneRenderingManager::LiveModelEntity>
SceneRenderingManager::findLiveModelEntity(const world::EntityId& id) const
{
    const auto& entities = m_modelEntityManager.getEntities();
    const auto found = entities.find(id);
    if (found == entities.end() || !found->second || !found->second->getModelData()) {
        return std::nullopt;
    }
    return LiveModelEntity{found->second->getModelData(), found->second->getModelEntityIndex()};
}

// Draws with the position attribute only, so the shader of `drawCall` cannot count on other vertex
// attributes.
void SceneRenderingManager::drawModelEntities(const std::vector<const world::ModelData*>& models,
                                              const std::vector<uint32_t>& entityIndices,
                                              const std::vector<int64_t>& collectorIndices, rhi::DrawCall& drawCall)
{
    m_modelRenderManager.drawModelEntitiesIndirect(models, entityIndices, rhi::VertexAttributeBits::Position, drawCall,
                                                   collectorIndices, std::nullopt);
}

} // namespace vistrel::renderer::rl
