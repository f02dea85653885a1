/*
 * Holds one world's models, materials, lights, wind and physics bodies for the web path and issues
 * the draws for them. loadWorld swaps in the new data and raises m_dataUpdatePending; the next
 * onUpdateData turns that into device data and lowers the flag, and applyEdits refuses to work
 * while it is up. The G-buffer, emissive and transparent passes go through drawModels, which adds
 * each material's index and uniforms, while shadow passes go through drawShadowView. Culling
 * results live in the model render manager under the view's id, so a view has to be culled before
 * its culled draws mean anything.
 */
#include "rl/scene/SceneRenderingManagerWeb.h"

#include "rl/geometry/ModelsVertexData.h"
#include "rl/instance/RenderInstanceEnums.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/WebMaterialUniforms.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/progress/ProgressMapper.h"
#include "physics/IPhysics.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/TypedBuffers.h"
#include "textures/scene/SceneTextureManagementArrays.h"
#include "world/file/WorldDataContainer.h"
#include "world/materials/Material.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntitySubPhysicsObject.h"
#include "world/textures/TextureDataManager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace vistrel::renderer::rl {

namespace {

using Bits = rhi::VertexAttributeBits;

// The standard group with animated vegetation, which the web path draws without its sway.
constexpr std::initializer_list<rhi::DrawType> WebStandard = {
    rhi::DrawType::OPAQUE_DRAW_STD, rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED, rhi::DrawType::GRASS_DRAW,
    rhi::DrawType::EMISSIVE_DRAW, rhi::DrawType::ANIM_VEGETATION_DRAW};
// The material of a web draw, as the G-buffer shader's "WebMaterial" block reads it.
struct WebMaterialBlock {
    // Slot in the material table. Zero is also the value for a material the table does not know
    // and for shadow draws that read no material.
    uint32_t index = 0;
};

// Serves G-buffer, emissive, transparent and shadow draws alike, although their programs differ;
// the binding is marked optional.
void attachWebMaterial(rhi::DrawCall& call, uint32_t index)
{
    call.attachResource("WebMaterial", rhi::DataBlock<64>::fromValue(WebMaterialBlock{index}),
                        rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
}

// One clearing target is enough for true; a call without any target flags gives false.
// drawShadowView uses this after a draw to see whether the clear is still outstanding.
bool webClearsATarget(const rhi::DrawCall& call)
{
    for (const rhi::AttachmentLoadStoreFlags& flags : call.targetFlags) {
        if (flags.loadOp == rhi::AttachmentLoadOp::CLEAR) {
            return true;
        }
    }
    return false;
}

// Touches only the CLEAR entries, so targets with any other load operation keep it. Calling it
// again changes nothing.
void webLoadInsteadOfClear(rhi::DrawCall& call)
{
    for (rhi::AttachmentLoadStoreFlags& flags : call.targetFlags) {
        if (flags.loadOp == rhi::AttachmentLoadOp::CLEAR) {
            flags.loadOp = rhi::AttachmentLoadOp::LOAD;
        }
    }
}

// Every projection other than perspective is culled with the orthographic frustum.
CullingParameters::FrustumType webFrustumTypeOf(const world::Camera& camera)
{
    return camera.getProjectionType() != ProjectionType::Perspective ? CullingParameters::FrustumType::ORTHO
                                                                     : CullingParameters::FrustumType::PERSPECTIVE;
}

} // namespace

// Members are built in the order the class declares them, not in the order of this list. The
// heightmap processor has to come before the material manager, and that before the model render
// manager, because each is passed to the next one's constructor.
SceneRenderingManagerWeb::SceneRenderingManagerWeb(rhi::RenderExecutor& executor,
                                                   const rhi::GPUResourceAllocatorPtr& allocator,
                                                   FilesystemBase& filesystem, CVarRegistry& registry,
                                                   world::TextureDataManager& textureDataManager,
                                                   physics::IPhysics& physics)
    : m_executor(executor)
    , m_registry(registry)
    , m_textureDataManager(textureDataManager)
    , m_heightmapProcessor(registry)
    , m_materialDataManager(filesystem, registry, executor, allocator, textureDataManager.getMaterialSceneTextures(),
                            m_heightmapProcessor)
    , m_modelRenderManager(registry, m_materialDataManager)
    , m_lightManager(registry, filesystem)
    , m_physics(physics)
    , m_allocator(allocator)
    , m_windProperties(registry, textureDataManager)
{
    m_modelRenderManager.setGPUResourceAllocator(allocator, 0, rhi::GpuMemoryTrackerBase::AllocationGroup::GI);
    m_materialDataManager.initialize();
    m_lightManager.initialize(&executor, allocator);
}

// The physics, executor, registry and texture manager are held by reference and must outlive this
// object; the bodies are taken out of the physics here, while the entity list is still there to
// name them.
SceneRenderingManagerWeb::~SceneRenderingManagerWeb()
{
    removePhysicsBodies();
    for (const std::shared_ptr<world::ModelData>& model : m_modelRenderManager.getModelDatas()) {
        // Model data is shared and may live on elsewhere, so its entity usages are cleared
        // explicitly instead of relying on its destruction.
        if (model) {
            model->clearAllEntityUsages();
        }
    }
    clearSlots();
}

// Leaves the model render manager, the physics bodies and the bounding box alone. loadWorld deals
// with those itself.
void SceneRenderingManagerWeb::unloadAllData()
{
    m_materialDataManager.clearAllMaterials();
    m_lightManager.removeAll();
}

// Finds the bodies through the entities the model render manager holds now, so it must run before
// that list is replaced; afterwards the old bodies could no longer be reached from here.
void SceneRenderingManagerWeb::removePhysicsBodies()
{
    for (const std::shared_ptr<world::ModelEntity>& entity : m_modelRenderManager.getModelEntities()) {
        if (!entity) {
            continue;
        }
        for (const auto& object : entity->getEntityPhysicsObjects()) {
            m_physics.removeRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(object));
        }
        // Empties the entity's own list too, so that a second call does not remove the same bodies
        // from the physics again.
        entity->clearEntityPhysicsObjects();
    }
}

// Works on raw pointers into the manager's entity list, which keeps the entities alive during the
// call. The list itself is only read, so choosing the largest entities does not disturb its order.
void SceneRenderingManagerWeb::addPhysicsBodies()
{
    const std::vector<std::shared_ptr<world::ModelEntity>>& entities = m_modelRenderManager.getModelEntities();
    std::vector<world::ModelEntity*> chosen;
    chosen.reserve(entities.size());
    for (const std::shared_ptr<world::ModelEntity>& entity : entities) {
        chosen.push_back(entity.get());
    }
    if (chosen.size() > MaxPhysicsEntities) {
        LOGW << "World contains " << chosen.size() << " entities, adding only the largest " << MaxPhysicsEntities
             << " to physics.";
        // Volume of the transformed axis-aligned box. A box of 10 by 4 by 0.5 counts 20, while a
        // perfectly flat one counts 0 however wide it is and so is among the first to be dropped.
        const auto volume = [](const world::ModelEntity* entity) {
            const glm::vec3 size = entity->getBoundingBox().getTransformedAabb().getDimensions();
            return size.x * size.y * size.z;
        };
        // Largest first. The sort is stable, so entities of equal volume keep their world order
        // and the same world gives the same selection each time.
        std::stable_sort(chosen.begin(), chosen.end(), [&](const world::ModelEntity* a, const world::ModelEntity* b) {
            return volume(a) > volume(b);
        });
        // With 250003 entities the three at the end of the sorted list get no body. They are still
        // drawn, as only this local selection shrinks.
        chosen.resize(MaxPhysicsEntities);
    }
    // A throw ends the whole loop: bodies added up to then stay in the physics, the remaining
    // entities get none, and the world load carries on after the log entry.
    try {
        for (world::ModelEntity* entity : chosen) {
            for (const auto& object : entity->generateEntityPhysicsObjects()) {
                m_physics.addRigidBody(std::static_pointer_cast<physics::IPhysicsWrappable>(object));
            }
        }
    } catch (const std::exception& error) {
        LOGE << "Caught exception " << error.what() << " when adding " << entities.size() << " entities to physics.";
    }
}

// The order matters. Bodies and entity usages of the old world are released while the model render
// manager still lists them, and only then does updateModelData bring in the new lists. Bodies for
// the new world follow that call, because addPhysicsBodies reads the manager's entities.
void SceneRenderingManagerWeb::loadWorld(const world::WorldDataContainer& container)
{
    unloadAllData();
    // Stays a fresh box until the next onUpdateData merges the models' and lights' boxes into it.
    m_globalBoundingBox = Aabb();
    removePhysicsBodies();
    for (const std::shared_ptr<world::ModelData>& model : m_modelRenderManager.getModelDatas()) {
        if (model) {
            model->clearAllEntityUsages();
        }
    }
    m_materialDataManager.loadMaterials(container.getMaterials());
    // Bounds are recomputed on the container's models before the model render manager receives
    // them.
    if (m_registry.r_forceBBoxRecalculation.value) {
        for (const std::shared_ptr<world::ModelData>& model : container.getModelDatas()) {
            model->updateBounds();
        }
    }
    m_modelRenderManager.updateModelData(container.getModelDatas(), container.getModelEntities());
    if (m_addsPhysicsBodies) {
        addPhysicsBodies();
    }
    m_lightManager.updateLights(container.getLights());
    // From here until the next onUpdateData, applyEdits returns false.
    m_dataUpdatePending = true;
    ++m_worldLoads;
}

// Cheap refusals come first: up to the end of the material check nothing has been changed. Once
// entities are being hidden or moved, a false return can leave earlier ones already edited.
bool SceneRenderingManagerWeb::applyEdits(const Edits& edits)
{
    const bool entities = !edits.moved.empty() || !edits.removed.empty();
    // Material and light edits are still accepted while the scene keeps physics bodies; only moved
    // or removed entities are turned away, since this path does not touch their bodies.
    if (m_dataUpdatePending || (m_addsPhysicsBodies && entities)) {
        return false;
    }
    for (const world::MaterialPtr& material : edits.materials) {
        const world::MaterialPtr held =
            material ? m_materialDataManager.getMaterial(material->getMaterialId()) : nullptr;
        // A null entry or a material the table does not hold yet passes this check. For example, a
        // held opaque material that returns as an emissive one is refused, whereas a changed tint
        // under the same draw type is not.
        if (held
            && (held->getDrawType() != material->getDrawType()
                || held->getParams().billboardType.getValue() != material->getParams().billboardType.getValue())) {
            return false;
        }
    }
    for (const world::EntityId& id : edits.removed) {
        if (!m_modelRenderManager.hideEntity(id)) {
            return false;
        }
    }
    for (const std::shared_ptr<const world::ModelEntity>& entity : edits.moved) {
        if (!entity || !m_modelRenderManager.moveEntity(*entity)) {
            return false;
        }
    }
    // One upload covers all hidden and moved entities. Edits to materials or lights alone do not
    // mark the geometry as changed.
    if (entities) {
        m_modelRenderManager.uploadMovedEntities(m_executor);
        m_geometryChangedThisFrame = true;
    }
    if (!edits.materials.empty()) {
        // As the world's own collection hands them over: a held material keeps its slot.
        m_materialDataManager.onStart();
        for (const world::MaterialPtr& material : edits.materials) {
            if (!material) {
                continue;
            }
            const world::EntityId id = material->getMaterialId();
            // Decided by id: a held material is reported as modified, an unknown one as added. All
            // reports lie between onStart and onFinished, and updateData follows once for the
            // whole batch.
            if (m_materialDataManager.getMaterial(id)) {
                m_materialDataManager.onEntityModified(id, material);
            } else {
                m_materialDataManager.onEntityAdded(id, material);
            }
        }
        m_materialDataManager.onFinished();
        m_materialDataManager.updateData(nullptr);
    }
    // An absent list means the lights are unchanged; a list that is present but empty replaces
    // them with none.
    if (edits.lights) {
        m_lightManager.replaceLights(*edits.lights);
        m_lightManager.updateData(true, true);
    }
    // Comes after both the moves and the lights, as the box is merged from the two. The edit
    // counter rises only on this successful path.
    updateGlobalBoundingBox();
    ++m_editsApplied;
    // Whoever shows the scene (the mini map) redraws it.
    m_onIsUpdatingChanged();
    return true;
}

bool SceneRenderingManagerWeb::updateAsyncTextureLoading()
{
    // Without a texture manager there is nothing to wait for, so the answer is that loading is
    // done.
    SceneTextureManagementBase* textures = m_textureDataManager.getSceneTextureManagement();
    if (!textures) {
        return true;
    }
    textures->updateAsyncTextureLoadingAndReturnInfoAboutChanges();
    return !textures->isLoadingTextures();
}

// Run once per frame after preFrameUpdate, which lowers the geometry flag.
bool SceneRenderingManagerWeb::onUpdateData(IProgressReport* progress)
{
    // Runs ahead of the pending check because textures go on arriving long after the world itself
    // has been prepared.
    updateAsyncTextureLoading();
    ProgressMapper steps(progress, 3);
    // With no world waiting, progress jumps straight to the last of the three steps. The result
    // can still be true, for instance when applyEdits moved an entity earlier in the same frame.
    if (!m_dataUpdatePending) {
        steps[2]->reportProgress(1.0f);
        return m_geometryChangedThisFrame;
    }
    m_modelRenderManager.prepareRendering(m_executor);
    steps[0]->reportProgress(1.0f);
    m_materialDataManager.updateData(nullptr);
    steps[1]->reportProgress(1.0f);
    m_lightManager.updateData(true, true);
    // Needs the models prepared and the lights updated above, since it reads the boxes of both.
    updateGlobalBoundingBox();
    m_modelRenderManager.cleanUnusedModelData();
    m_dataUpdatePending = false;
    m_geometryChangedThisFrame = true;
    // Whoever shows the scene (the mini map) redraws it.
    m_onIsUpdatingChanged();
    steps[2]->reportProgress(1.0f);
    return true;
}

// The light box is added to a copy, so getGlobalGeometricBoundingBox still reports the models
// alone.
void SceneRenderingManagerWeb::updateGlobalBoundingBox()
{
    m_globalBoundingBox = m_modelRenderManager.getBoundingBox();
    m_globalBoundingBox.addBox(m_lightManager.getGlobalLightBoundingBox());
}

void SceneRenderingManagerWeb::updateWind(const glm::vec3& direction, float strength, float dt)
{
    m_windProperties.update(world::WindProperties::All, direction, strength, dt);
    // Cached so that getWindVector returns the same value to every pass until the next wind
    // update.
    m_wind = m_windProperties.getWindVector();
}

// ---- Material tables ---------------------------------------------------------------------------

std::shared_ptr<rhi::BufferObject> SceneRenderingManagerWeb::getMaterialsBuffer() const
{
    return m_materialDataManager.getMaterialParametersBuffer();
}

std::shared_ptr<rhi::BufferObject> SceneRenderingManagerWeb::getTextureTransformsBuffer() const
{
    return m_materialDataManager.getTextureTransformationBuffer();
}

// The requested handle type is ignored: every type gets the same buffer, or null when no texture
// management exists.
std::shared_ptr<rhi::BufferObject> SceneRenderingManagerWeb::getTextureHandlesBuffer(uint32_t) const
{
    const SceneTextureManagementBase* textures = m_textureDataManager.getSceneTextureManagement();
    return textures ? textures->getTextureHandlesBuffer() : nullptr;
}

const SceneTextureManagementArrays* SceneRenderingManagerWeb::sceneTextureArrays() const
{
    // Null both when there is no texture management and when it is of another kind. Callers in
    // this class fall back to an empty list, a default sampler or a disabled macro.
    return dynamic_cast<const SceneTextureManagementArrays*>(m_textureDataManager.getSceneTextureManagement());
}

std::vector<std::shared_ptr<rhi::Texture2DArray>> SceneRenderingManagerWeb::getSceneTextureArrays() const
{
    const SceneTextureManagementArrays* arrays = sceneTextureArrays();
    return arrays ? arrays->getSceneTextureArrays() : std::vector<std::shared_ptr<rhi::Texture2DArray>>{};
}

rhi::SamplerSpecification SceneRenderingManagerWeb::getSceneTextureArraySampler() const
{
    const SceneTextureManagementArrays* arrays = sceneTextureArrays();
    return arrays ? arrays->getSceneTextureArraySampler() : rhi::SamplerSpecification();
}

void SceneRenderingManagerWeb::updateMaterialUniforms(rhi::DrawCall& drawCall) const
{
    rl::updateMaterialUniforms(drawCall, *this);
}

// ---- Views -------------------------------------------------------------------------------------

CullingId SceneRenderingManagerWeb::registerForCulling(std::initializer_list<rhi::DrawType> drawTypes)
{
    return m_modelRenderManager.registerForCulling(drawTypes);
}

void SceneRenderingManagerWeb::unregisterFromCulling(CullingId id)
{
    m_modelRenderManager.unregisterFromCulling(id);
}

ShadowCullingId SceneRenderingManagerWeb::registerForShadowCulling(std::initializer_list<rhi::ShadowDrawType> types)
{
    return m_modelRenderManager.registerForCulling(types);
}

void SceneRenderingManagerWeb::unregisterFromShadowCulling(ShadowCullingId id)
{
    m_modelRenderManager.unregisterFromCulling(id);
}

// Works on a copy, so the caller's call keeps its macros and bindings and can be reused for other
// passes. drawModels expects a call that went through this or was given the same macro by hand.
rhi::DrawCall SceneRenderingManagerWeb::webModelCall(const rhi::DrawCall& call) const
{
    rhi::DrawCall web = call;
    web.uberParams.setEmptyMacro("WEB_MODELS", true);
    // The draws name their textures by layer alone: the albedo array's format says how its texels
    // are encoded.
    const SceneTextureManagementArrays* arrays = sceneTextureArrays();
    web.uberParams.setEmptyMacro("WEB_ALBEDO_YCOCG", arrays
                                                         && arrays->getArrayFormat(SceneTextureSlot::Albedo)
                                                                == rhi::TextureFormat::CoCgxY_COMPRESSED);
    updateMaterialUniforms(web);
    return web;
}

ModelRenderManagerWeb::MaterialCallback
SceneRenderingManagerWeb::materialIndexSetter(const ModelRenderManagerWeb::MaterialCallback* more) const
{
    // Captures the pointer `more`, not the callback behind it: that callback must stay alive as
    // long as the returned function is used. An empty callback is skipped just like a null
    // pointer.
    return [this, more](const std::shared_ptr<world::Material>& material, rhi::DrawCall& drawCall) {
        const int index = m_materialDataManager.getMaterialIndex(material->getMaterialId());
        // A negative index, meaning the material is not in the table, is raised to 0, so the draw
        // reads the first entry instead of a huge unsigned index.
        attachWebMaterial(drawCall, uint32_t(std::max(index, 0)));
        assignCommonMaterialUniforms(material, sceneTextureArrays(), drawCall);
        setMaterialTintUniform(drawCall, *material, false);
        if (more != nullptr && *more) {
            (*more)(material, drawCall);
        }
    };
}

void SceneRenderingManagerWeb::drawModels(rhi::DrawCall& call, rhi::DrawType type, rhi::FaceOrientation orientation,
                                          rhi::VertexAttribute attributes, std::optional<CullingId> id,
                                          const ModelRenderManagerWeb::MaterialCallback* setMaterial)
{
    // Tells the shader which side is drawn, 0 for front and 1 for back. It stays set on the
    // caller's call, so every drawModels sets it anew.
    attachFrontBackside(call, orientation == rhi::FaceOrientation::FRONT ? 0 : 1);
    // An absent or unregistered id falls back to drawing all models of the type, so nothing goes
    // missing, at the price of no culling.
    if (id && m_modelRenderManager.isValidCullingId(*id)) {
        m_modelRenderManager.drawCulledModels(type, *id, call, m_executor, orientation, attributes,
                                              materialIndexSetter(setMaterial));
    } else {
        m_modelRenderManager.drawAllModels(type, call, m_executor, orientation, attributes,
                                           materialIndexSetter(setMaterial));
    }
}

void SceneRenderingManagerWeb::drawGroup(rhi::DrawCall& call, std::initializer_list<rhi::DrawType> types,
                                         rhi::VertexAttribute attributes, CullingId id, bool perTypeStates)
{
    // All types draw their front faces before any type draws its back faces. Five types therefore
    // make ten drawModels calls on the same call object.
    for (const rhi::FaceOrientation orientation : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
        for (const rhi::DrawType type : types) {
            // When set, cull and depth state are rewritten before each draw, so no state leaks
            // from one type to the next. When not set, the call's own states apply to both
            // orientations.
            if (perTypeStates) {
                call.pipelineState.rasterizer.cullFaceMode = getCullStateForDrawType(type, orientation);
                call.pipelineState.depthStencil.depth =
                    ModelRenderManager::getDepthStateForDrawType(type, orientation, true);
            }
            drawModels(call, type, orientation, attributes, id);
        }
    }
}

void SceneRenderingManagerWeb::drawEmissiveGeometry(const rhi::RenderTarget& lightTarget,
                                                    const rhi::RenderTarget& depthTarget,
                                                    const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                                                    const std::shared_ptr<rhi::UniformBuffer>& gBufferParamsUbo,
                                                    CullingId id)
{
    struct Kind {
        rhi::DrawType type;
        GeometryType geometry;
        rhi::VertexAttribute attributes;
    };
    const Kind kinds[] = {
        {rhi::DrawType::EMISSIVE_DRAW, GeometryType::REGULAR, rhi::VertexAttribute(Bits::Position) | Bits::Uv},
        {rhi::DrawType::EMISSIVE_DRAW_DISPLACED, GeometryType::DISPLACEMENT, displacedStreams()}};
    const ModelRenderManagerWeb::MaterialCallback setEmission = [](const std::shared_ptr<world::Material>& material,
                                                                   rhi::DrawCall& drawCall) {
        setMaterialEmissiveUniform(drawCall, *material);
    };
    // Prepared only when the first kind with commands turns up, so a scene without emissive
    // surfaces costs no call. The second kind reuses it and swaps only the shader and the vertex
    // streams.
    std::optional<rhi::DrawCall> call;
    for (const Kind& kind : kinds) {
        // Counts over the whole scene, not for this view: a view that culled away every emissive
        // model still gets here.
        if (m_modelRenderManager.getNumCommands(kind.type, std::nullopt) == 0) {
            continue;
        }
        if (!call) {
            call = prepareEmissiveCall(lightTarget, depthTarget, *this, cameraUbo, gBufferParamsUbo);
        }
        // The parameters depend on the geometry kind, so the web macro has to be set again on each
        // fresh set.
        rhi::shader::UberParams params = getEmissiveParams(m_registry, kind.geometry);
        params.setEmptyMacro("WEB_MODELS", true);
        call->setShader("Vistrel/Frame/EmissiveDrawIndirect.glsl", params);
        for (const rhi::FaceOrientation orientation : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
            // Each pass culls the opposite side: front-facing draws drop back faces, back-facing
            // draws drop front faces, and no surface is added to the light twice.
            call->pipelineState.rasterizer.cullFaceMode =
                orientation == rhi::FaceOrientation::FRONT ? rhi::CullFaceMode::BACK : rhi::CullFaceMode::FRONT;
            drawModels(*call, kind.type, orientation, kind.attributes, id, &setEmission);
        }
    }
}

void SceneRenderingManagerWeb::drawTransparentGeometry(const rhi::DrawCall& call, rhi::VertexAttribute attributes,
                                                       CullingId id,
                                                       const ModelRenderManagerWeb::MaterialCallback* setMaterial)
{
    // One web copy serves both orientations; only its cull mode changes between them.
    rhi::DrawCall web = webModelCall(call);
    for (const rhi::FaceOrientation orientation : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
        web.pipelineState.rasterizer.cullFaceMode =
            orientation == rhi::FaceOrientation::FRONT ? rhi::CullFaceMode::BACK : rhi::CullFaceMode::FRONT;
        drawModels(web, rhi::DrawType::TRANSPARENT_DRAW, orientation, attributes, id, setMaterial);
    }
}

void SceneRenderingManagerWeb::fillGBufferZ(const world::Camera& camera, const GeometryDrawCalls& calls,
                                            const rhi::RenderTarget& /*depth*/, const GBufferPassProperties& properties,
                                            CullingId id)
{
    if (properties.updateCulling && m_modelRenderManager.isValidCullingId(id)) {
        m_modelRenderManager.frustumCullModels(camera, m_executor, id, webFrustumTypeOf(camera));
    }
    // A dedicated opaque call wins and brings its own states. Otherwise the standard call stands
    // in, and the last argument then turns on cull and depth states per draw type. With neither
    // call the view is culled but nothing is drawn.
    if (const rhi::DrawCall* opaque = calls.opaque ? calls.opaque : calls.standard) {
        rhi::DrawCall call = webModelCall(*opaque);
        drawGroup(call, drawgroups::AllOpaque, rhi::VertexAttribute(Bits::Position), id, calls.opaque == nullptr);
    }
}

void SceneRenderingManagerWeb::fillGBuffer(const world::Camera& camera, const GeometryDrawCalls& calls,
                                           const rhi::RenderTarget& depth, const GBufferPassProperties& properties,
                                           CullingId id)
{
    // Without updateCulling the draws below use what the view's previous cull left, for example
    // one made by fillGBufferZ for the same id.
    if (properties.updateCulling && m_modelRenderManager.isValidCullingId(id)) {
        m_modelRenderManager.frustumCullModels(camera, m_executor, id, webFrustumTypeOf(camera));
    }
    const bool perTypeStates =
        bool(MaterialRenderingFlags(properties.materialFlags) & MaterialRenderingFlagBits::CULL_STATE_PER_DRAW_TYPE);
    if (calls.standard) {
        rhi::DrawCall call = webModelCall(*calls.standard);
        drawGroup(call, WebStandard, standardStreams(), id, perTypeStates);
    }
    if (calls.displaced) {
        rhi::DrawCall call = webModelCall(*calls.displaced);
        drawGroup(call, drawgroups::Displaced, displacedStreams(), id, perTypeStates);
    }
    // The opaque geometry is in the depth: which nodes it hides tells the view's next culls.
    if (properties.updateCulling) {
        // Must follow both draw groups, since it tests against the depth they wrote. The matrix is
        // projection times view, taking world space to clip space, and has to belong to the camera
        // that rendered that depth.
        m_modelRenderManager.testOcclusion(id, camera.getProjectionMatrix() * camera.getViewMatrix(), depth,
                                           m_executor);
    }
}

void SceneRenderingManagerWeb::cullShadowCasters(const world::Camera& volume, ShadowCullingId id,
                                                 CullingParameters::FrustumType type)
{
    // An id that names no view is ignored here; drawCulledShadowCasters handles that case by
    // culling and drawing in one go.
    if (m_modelRenderManager.isValidCullingId(id)) {
        m_modelRenderManager.frustumCullModels(volume, m_executor, id, type);
    }
}

void SceneRenderingManagerWeb::drawShadowView(const rhi::DrawCall& call, ShadowCullingId id)
{
    // Two variants are kept side by side. The masked one is copied after the web macro and
    // material 0 are in place, so it inherits both.
    rhi::DrawCall plain = call;
    plain.uberParams.setEmptyMacro("WEB_MODELS", true);
    attachWebMaterial(plain, 0);
    // Casters of the other types than the opaque one are alpha tested by their masks (while the
    // scene has its textures): they read their texture coordinates and material.
    rhi::DrawCall masked = plain;
    // A result of zero means no scene textures are available; all casters are then drawn solid
    // with the plain call and positions only.
    const bool masks = setSceneTextureMacros(masked.uberParams, *this) != 0;
    if (masks) {
        masked.uberParams.setEmptyMacro("MASK_TEXTURES", true);
        updateMaterialUniforms(masked);
    }
    // A masked caster's draws name its material and carry its mask's layer and transformation.
    const ModelRenderManagerWeb::MaterialCallback setMaterial = [this](const std::shared_ptr<world::Material>& material,
                                                                       rhi::DrawCall& drawCall) {
        const int index = m_materialDataManager.getMaterialIndex(material->getMaterialId());
        attachWebMaterial(drawCall, uint32_t(std::max(index, 0)));
        setMaterialShadowMapUniforms(drawCall, material, sceneTextureArrays(), true);
    };
    for (std::size_t type = 0; type < rhi::ShadowDrawTypeCount; ++type) {
        // Opaque casters use the plain call even when masks are available, which spares them
        // texture coordinates and material uniforms.
        const bool mask = masks && rhi::ShadowDrawType(type) != rhi::ShadowDrawType::OPAQUE;
        for (const rhi::FaceOrientation orientation : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
            rhi::DrawCall& drawCall = mask ? masked : plain;
            rhi::VertexAttribute streams(Bits::Position);
            if (mask) {
                streams |= Bits::Uv;
                attachFrontBackside(drawCall, orientation == rhi::FaceOrientation::FRONT ? 0 : 1);
                // Back sides read their own set of vertex streams, derived from the front set of
                // position and texture coordinates.
                if (orientation == rhi::FaceOrientation::BACK) {
                    streams = ModelsVertexData::GetBacksideVertexAttributes(streams);
                }
            }
            // Nothing here falls back to drawing everything, so the id must name a registered
            // view. Both callers check that first or substitute one.
            m_modelRenderManager.drawCulledModels(rhi::ShadowDrawType(type), id, drawCall, m_executor, orientation,
                                                  streams, mask ? &setMaterial : nullptr);
            // The map's clear is done by the first draw that draws, whichever call made it.
            if (!webClearsATarget(drawCall)) {
                // Both variants carry their own copy of the load flags. Say the plain call clears
                // and draws the opaque casters: the masked call would still say CLEAR and wipe
                // them, so both are switched to LOAD. While nothing has been drawn, the clear
                // stays pending.
                webLoadInsteadOfClear(plain);
                webLoadInsteadOfClear(masked);
            }
        }
    }
}

void SceneRenderingManagerWeb::drawShadowCasters(const world::Camera& camera, const rhi::DrawCall& call,
                                                 const rhi::RenderTarget& /*target*/, ShadowCullingId id)
{
    // The fallback view is registered on first use and kept for later calls, so repeated draws
    // with an unknown id do not pile up registrations.
    if (!m_modelRenderManager.isValidCullingId(id)) {
        // Every opaque caster, through a view of our own that sees everything the camera does.
        if (!m_modelRenderManager.isValidCullingId(m_allShadowCasters)) {
            m_allShadowCasters = m_modelRenderManager.registerForCulling({rhi::ShadowDrawType::OPAQUE});
        }
        id = m_allShadowCasters;
    }
    // Also culls the fallback view, whose stored result may stem from another camera.
    m_modelRenderManager.frustumCullModels(camera, m_executor, id, webFrustumTypeOf(camera));
    drawShadowView(call, id);
}

void SceneRenderingManagerWeb::drawCulledShadowCasters(const world::Camera& camera, const rhi::DrawCall& call,
                                                       const rhi::RenderTarget& target, ShadowCullingId id)
{
    // There is no earlier cull to rely on for such an id, so the path that culls by itself takes
    // over.
    if (!m_modelRenderManager.isValidCullingId(id)) {
        drawShadowCasters(camera, call, target, id);
        return;
    }
    drawShadowView(call, id);
}

} // namespace vistrel::renderer::rl
