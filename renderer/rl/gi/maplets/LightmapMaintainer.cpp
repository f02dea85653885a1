/*
 * Decides which meshlet instances get a lightmap and which rendered lightmaps go stale when lights
 * or models change. A verdict for a meshlet comes from testing its box against the boxes of the
 * lights, and is cached per instance together with the box. After a render, each light's set of
 * lightmaps rendered under it is brought up to date, so that a later removal or change of that
 * light still finds them. World changes set cached verdicts back to undecided or drop them, and
 * the next query decides afresh. The light boxes are a lazily built list that a light change
 * empties.
 */
#include "rl/gi/maplets/LightmapMaintainer.h"

#include "rl/bvh/BvhMeshletInstance.h"
#include "rl/settings/RenderSettings.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/Light.h"
#include "world/lights/LightManagerBase.h"
#include "world/models/ModelEntity.h"
#include "world/models/ModelEntityManager.h"

#include <algorithm>

namespace vistrel::renderer::rl::gi::maplets {

namespace {

// Reduces an instance id to its entity and meshlet index, the form in which content hashes and the
// lists of affected entries are expressed.
bvh::MeshletId toMeshletId(const bvh::MeshletInstanceId& id)
{
    return bvh::MeshletId{id.entityId, id.meshletIndex};
}

bool overlaps(const BoundingBox& a, const BoundingBox& b)
{
    return bool(a.intersection(b));
}

} // namespace

LightmapMaintainer::LightmapMaintainer(const CVarRegistry& registry, lsignal::signal<void()>& signal,
                                       const std::shared_ptr<IMapletRenderer>& renderer,
                                       const std::shared_ptr<IMapletSizeCalculator>& sizeCalculator,
                                       std::shared_ptr<rhi::GPUResourceAllocator>& allocator,
                                       const world::LightManagerBase& lightManager,
                                       const world::ModelEntityManager& modelEntityManager)
    : MapletMaintainerBase(
        "Lightmap", registry, signal, LightmapFormat, registry.r_giLightmapArrayInitialSize.value, renderer,
        sizeCalculator, allocator, [](const CVarRegistry& cvars) { return rl::settings::useBvhLightmaps(cvars); }, 1,
        rhi::GpuMemoryTrackerBase::AllocationGroup::LIGHTMAP, 0)
    , m_lightManager(lightManager)
    , m_modelEntityManager(modelEntityManager)
{
    m_lightmapsRenderedWithLight.max_load_factor(1.0f);
    m_perMeshletInfo.max_load_factor(1.0f);
    // The handler just raises a flag, so a changed size does no recreation inside the signal
    // itself. It captures this, and the connection is registered with a slot obtained from
    // m_connections.
    registry.r_giLightmapSize.getChangedSignal().create_connection([this] { m_recreationRequired = true; },
                                                                   m_connections.obtainSlot());
}

LightmapMaintainer::~LightmapMaintainer() = default;

// ---- The processor's face ------------------------------------------------------------------------

bool LightmapMaintainer::isProcessingNecessary(const ChangeList& changes) const
{
    // The base class's answer is taken first; light and model instance changes count in addition,
    // since both can alter which meshlets are lit and what their lightmaps contain.
    if (MapletMaintainerBase::isProcessingNecessary(changes)) {
        return true;
    }
    return std::any_of(changes.begin(), changes.end(), [](const auto& change) {
        return change.source == world::ModificationInfo::Lights
               || change.source == world::ModificationInfo::ModelInstances;
    });
}

void LightmapMaintainer::updateDrawcallUberParams(rhi::shader::UberParams& params)
{
    // Known from the first frame, before the array exists: a tracer compiled for a world without
    // lightmaps yet is the one that reads them later.
    params.setConstant("MAPLETFORMAT", int(m_mapletFormat));
}

void LightmapMaintainer::updateDrawcallUniforms(rhi::DrawCall& drawCall)
{
    std::shared_ptr<rhi::Texture2DArray> array = mapletArray();
    if (!array) {
        // Allocated on the first draw call that finds no array, then kept and reused, so the
        // sampler gets a texture even while no lightmaps exist.
        if (!m_arrayStandIn) {
            m_arrayStandIn = allocateMapletArrayStandIn(*this, m_mapletFormat);
        }
        array = m_arrayStandIn;
    }
    drawCall.uniformSampler("Lightmaps", array, rhi::SamplerSpecification(0),
                            rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
}

const CVarInt& LightmapMaintainer::mapletSizeCVar() const
{
    return m_registry.r_giLightmapSize;
}

const CVarInt& LightmapMaintainer::mapletMinimalArraySizeCVar() const
{
    return m_registry.r_giLightmapArrayMinSize;
}

const CVarInt& LightmapMaintainer::mapletMaximalArraySizeCVar() const
{
    return m_registry.r_giLightmapArrayMaxSize;
}

// Built from the ids alone: a moved light or model leaves this value the same, so staleness has to
// be reported through getListOfEntriesAffectedByChanges.
ContentHash LightmapMaintainer::getContentHash(const bvh::BvhMeshletInstance& instance) const
{
    return toMeshletId(instance.id);
}

// ---- Verdicts ------------------------------------------------------------------------------------

int LightmapMaintainer::checkIfMapIsNeededAndUpdateUserdata(const bvh::BvhMeshletInstance& instance, std::any& userdata)
{
    // Returns 0 for a meshlet that a light box reaches. For an unlit or discarded one it puts the
    // zero marker into the userdata and returns 1 if that call returned true, 2 if it returned
    // false. A decided entry is answered without any box test, so whatever changes the lighting
    // must first set it to Undecided or erase it.
    const auto found = m_perMeshletInfo.find(instance.id);
    if (found != m_perMeshletInfo.end() && found->second.state != PerMeshletInfo::Undecided) {
        if (found->second.state == PerMeshletInfo::Lit) {
            return 0;
        }
        return 2 - int(updateUserdataWithMarker<MarkerZero>(userdata));
    }
    // An empty list doubles as "not built yet". In a scene without lights it stays empty after the
    // rebuild, and the meshlet is found unlit.
    if (m_lightBoxes.empty()) {
        recreateLightCache();
    }
    const BoundingBox& box = instance.getBoundingBox();
    const bool lit = std::any_of(m_lightBoxes.begin(), m_lightBoxes.end(),
                                 [&](const BoundingBox& light) { return overlaps(light, box); });
    // The whole entry is replaced, box included. Later invalidations test this stored box because
    // they have no instance at hand, so it must match the instance the verdict was made for.
    m_perMeshletInfo[instance.id] = PerMeshletInfo{box, lit ? PerMeshletInfo::Lit : PerMeshletInfo::Unlit};
    if (lit) {
        return 0;
    }
    return 2 - int(updateUserdataWithMarker<MarkerZero>(userdata));
}

bool LightmapMaintainer::checkIfMapShouldBeDiscardedAndUpdateUserdata(const MapletRenderResult& result,
                                                                      const bvh::BvhMeshletInstance& instance,
                                                                      std::any& userdata)
{
    // The result must hold a float; an empty or differently typed one throws std::bad_any_cast.
    // The negated comparison keeps a lightmap exactly at the threshold, and one whose irradiance
    // is NaN. With a threshold of 0.02, for example, 0.02 is kept and 0.01 is discarded.
    const float irradiance = std::any_cast<float>(result);
    if (!(irradiance < m_registry.r_giLightmapDiscardThreshold.value)) {
        return false;
    }
    updateUserdataWithMarker<MarkerZero>(userdata);
    // Remembering the discard stops the next query from finding the meshlet lit by its box and
    // asking for the same dark lightmap again. It holds until a light or model change resets or
    // erases the entry.
    m_perMeshletInfo[instance.id].state = PerMeshletInfo::Discarded;
    return true;
}

void LightmapMaintainer::onOutOfMemory(const bvh::BvhMeshletInstance&, std::any& userdata)
{
    // Just the userdata is marked. The cached verdict stays as it was, so a lit meshlet still
    // answers 0 at the next query and can get a lightmap then.
    updateUserdataWithMarker<MarkerZero>(userdata);
}

void LightmapMaintainer::onResetMapData()
{
    clearCaches();
}

// ---- World changes -------------------------------------------------------------------------------

void LightmapMaintainer::onUpdateCachesWithChanges(const ChangeList& changes)
{
    using Operation = world::ModificationInfo::Operation;
    bool lightChanged = false;
    for (const auto& change : changes) {
        if (change.source == world::ModificationInfo::ModelInstances) {
            switch (change.operation) {
            case Operation::Removed:
                removeAllCachedEntriesForModelInstance(change.id);
                break;
            case Operation::ClearedAll:
                // With all caches empty, no verdict is left for the remaining changes to
                // invalidate, so the loop can end here.
                clearCaches();
                return;
            case Operation::Modified:
                // The model's own entries are erased rather than reset, because their stored boxes
                // describe its former placement. Other meshlets under the same lights keep their
                // boxes and are just reset.
                removeAllCachedEntriesForModelInstance(change.id);
                markCachedResultAsInvalidForMeshletsAffectedByThisModelInstance(change.id);
                break;
            case Operation::Added:
                markCachedResultAsInvalidForMeshletsAffectedByThisModelInstance(change.id);
                break;
            }
        } else if (change.source == world::ModificationInfo::Lights) {
            lightChanged = true;
            switch (change.operation) {
            case Operation::Removed:
                // The recorded set is used since the light itself may no longer be found by its
                // id. The set is not erased here; getListOfEntriesAffectedByChanges reads it for
                // removed lights too.
                markCachedResultAsInvalidForMeshletsRenderedWithThisLight(change.id);
                break;
            case Operation::ClearedAll:
                clearCaches();
                return;
            case Operation::Modified:
                // Two passes cover both reaches of the light: the recorded set holds the lightmaps
                // rendered under its former parameters, the box test finds the meshlets it touches
                // now. A light moved from meshlet A to meshlet B thus resets A by the first and B
                // by the second.
                markCachedResultAsInvalidForMeshletsRenderedWithThisLight(change.id);
                markCachedResultsAsInvalidForMeshletsAffectedByThisLight(change.id);
                break;
            case Operation::Added:
                markCachedResultsAsInvalidForMeshletsAffectedByThisLight(change.id);
                break;
            }
        }
    }
    if (lightChanged) {
        // The next undecided query rebuilds the boxes. The invalidations above don't depend on
        // this list, as they ask the lights for their boxes directly.
        m_lightBoxes.clear();
    }
}

MapletMaintainerBase::AffectedEntries
LightmapMaintainer::getListOfEntriesAffectedByChanges(const ChangeList& changes) const
{
    using Operation = world::ModificationInfo::Operation;
    std::vector<bvh::MeshletId> list;
    for (const auto& change : changes) {
        if (change.source == world::ModificationInfo::ModelInstances) {
            // One model change makes any finer list pointless, so entries gathered so far are
            // dropped and everything is reported.
            return AllEntriesAffected{};
        }
        if (change.source != world::ModificationInfo::Lights) {
            continue;
        }
        // An added or modified light is looked up and tested by its present box, while a removed
        // one can be traced just through its recorded set. The list may name a meshlet more than
        // once, for example when two changed lights both reach it.
        if (change.operation == Operation::Added || change.operation == Operation::Modified) {
            addAllKnownLightmapsAffectedByTheLightsCurrentParametersToList(change.id, list);
        } else if (change.operation == Operation::Removed) {
            addAllLightmapsRenderedWithLightToList(change.id, list);
        }
    }
    return list;
}

void LightmapMaintainer::onUpdateCachesWithRenderedMaplets(const std::vector<const bvh::BvhMeshletInstance*>& instances)
{
    std::vector<bvh::MeshletInstanceId> ids;
    for (const bvh::BvhMeshletInstance* instance : instances) {
        if (instance) {
            ids.push_back(instance->id);
        }
    }
    // removeInstancesFromSet searches these ids by bisection and needs them in ascending order.
    std::sort(ids.begin(), ids.end());
    // Old records of the rendered instances go first, from the sets of all lights, including
    // lights that no longer exist. Inserting before this step would lose the new records. If a
    // meshlet was recorded under lights 1 and 2 and light 2 has since moved away, it ends up under
    // light 1 alone.
    for (auto& [light, rendered] : m_lightmapsRenderedWithLight) {
        removeInstancesFromSet(rendered, ids);
    }
    for (const auto& light : allLights()) {
        std::set<bvh::MeshletInstanceId>& rendered = m_lightmapsRenderedWithLight[light->getEntityId()];
        const BoundingBox box = light->getBoundingBox(1.0f);
        for (const bvh::BvhMeshletInstance* instance : instances) {
            if (instance && overlaps(box, instance->getBoundingBox())) {
                rendered.insert(instance->id);
            }
        }
    }
}

// ---- Caches --------------------------------------------------------------------------------------

std::vector<std::shared_ptr<world::Light>> LightmapMaintainer::allLights() const
{
    std::vector<std::shared_ptr<world::Light>> lights;
    for (world::LightType type : world::LightManagerBase::LIGHT_TYPES) {
        const world::LightDataManagerBase* manager = m_lightManager.getLightDataManagerBase(type);
        if (!manager) {
            continue;
        }
        for (const auto& light : manager->getLightList()) {
            if (light) {
                lights.push_back(light);
            }
        }
    }
    return lights;
}

// Yields null for an unknown id, such as that of a light already removed; the callers then do
// nothing.
std::shared_ptr<world::Light> LightmapMaintainer::findLight(world::EntityId id) const
{
    const auto& lights = m_lightManager.getEntities();
    const auto found = lights.find(id);
    return found == lights.end() ? nullptr : found->second;
}

void LightmapMaintainer::recreateLightCache()
{
    m_lightBoxes.clear();
    for (const auto& light : allLights()) {
        // Light boxes are requested with the same argument, 1.0f, wherever this class tests a
        // light's reach. Verdicts, records and invalidations agree on that reach only while these
        // calls stay alike.
        m_lightBoxes.push_back(light->getBoundingBox(1.0f));
    }
}

void LightmapMaintainer::clearCaches()
{
    m_perMeshletInfo.clear();
    m_lightBoxes.clear();
    m_lightmapsRenderedWithLight.clear();
}

void LightmapMaintainer::addAllLightmapsRenderedWithLightToList(world::EntityId light,
                                                                std::vector<bvh::MeshletId>& list) const
{
    const auto found = m_lightmapsRenderedWithLight.find(light);
    if (found == m_lightmapsRenderedWithLight.end()) {
        return;
    }
    for (const auto& id : found->second) {
        list.push_back(toMeshletId(id));
    }
}

void LightmapMaintainer::addAllKnownLightmapsAffectedByTheLightsCurrentParametersToList(
    world::EntityId light, std::vector<bvh::MeshletId>& list) const
{
    if (const auto found = findLight(light)) {
        addAllKnownLightmapsAffectedByTheLightsCurrentParametersToList(found, list);
    }
}

void LightmapMaintainer::addAllKnownLightmapsAffectedByTheLightsCurrentParametersToList(
    const std::shared_ptr<world::Light>& light, std::vector<bvh::MeshletId>& list) const
{
    const BoundingBox box = light->getBoundingBox(1.0f);
    // Although const, this changes the cache: each meshlet listed becomes Lit, even one that was
    // unlit or discarded, so its next query answers 0 without a new test. Only meshlets with a
    // cached entry can be found.
    for (auto& [id, info] : m_perMeshletInfo) {
        if (overlaps(info.box, box)) {
            list.push_back(toMeshletId(id));
            info.state = PerMeshletInfo::Lit;
        }
    }
}

void LightmapMaintainer::addAllKnownLightmapsAffectedByModelInstanceToList(world::EntityId modelInstance,
                                                                           std::vector<bvh::MeshletId>& list) const
{
    const auto& models = m_modelEntityManager.getEntities();
    const auto model = models.find(modelInstance);
    if (model == models.end() || !model->second) {
        return;
    }
    const BoundingBox modelBox = model->second->getBoundingBox();
    // Works through the lights rather than by closeness to the model, because the model can alter
    // the light on distant meshlets in the same light box. A meshlet reached by two such lights is
    // appended twice.
    for (const auto& light : allLights()) {
        if (overlaps(light->getBoundingBox(1.0f), modelBox)) {
            addAllKnownLightmapsAffectedByTheLightsCurrentParametersToList(light, list);
        }
    }
}

void LightmapMaintainer::markCachedResultAsInvalidForMeshletsRenderedWithThisLight(const world::EntityId& light)
{
    const auto found = m_lightmapsRenderedWithLight.find(light);
    if (found == m_lightmapsRenderedWithLight.end()) {
        return;
    }
    for (const auto& id : found->second) {
        // A recorded id can outlive its cached entry, since erasing a model's entries leaves the
        // lights' sets untouched. Such ids are skipped, not recreated.
        const auto info = m_perMeshletInfo.find(id);
        if (info != m_perMeshletInfo.end()) {
            info->second.state = PerMeshletInfo::Undecided;
        }
    }
}

void LightmapMaintainer::markCachedResultsAsInvalidForMeshletsAffectedByThisLight(const world::EntityId& light)
{
    const auto found = findLight(light);
    if (!found) {
        return;
    }
    const BoundingBox box = found->getBoundingBox(1.0f);
    for (auto& [id, info] : m_perMeshletInfo) {
        if (overlaps(info.box, box)) {
            info.state = PerMeshletInfo::Undecided;
        }
    }
}

void LightmapMaintainer::removeAllCachedEntriesForModelInstance(world::EntityId modelInstance)
{
    std::erase_if(m_perMeshletInfo, [&](const auto& entry) {
        const world::EntityId& id = entry.first.entityId;
        // Matches on the short id and the instance id together, so entries of another instance
        // with the same short id stay.
        return id.getShortId() == modelInstance.getShortId() && id.getInstanceId() == modelInstance.getInstanceId();
    });
}

void LightmapMaintainer::markCachedResultAsInvalidForMeshletsAffectedByThisModelInstance(world::EntityId modelInstance)
{
    const auto& models = m_modelEntityManager.getEntities();
    const auto model = models.find(modelInstance);
    if (model == models.end() || !model->second) {
        return;
    }
    const BoundingBox modelBox = model->second->getBoundingBox();
    for (const auto& light : allLights()) {
        const BoundingBox box = light->getBoundingBox(1.0f);
        // Lights that miss the model are passed over before the walk through all cached meshlets.
        // For the rest, a meshlet is reset when it shares the light's box, even if it lies far
        // from the model itself.
        if (!overlaps(modelBox, box)) {
            continue;
        }
        for (auto& [id, info] : m_perMeshletInfo) {
            if (info.state != PerMeshletInfo::Undecided && overlaps(info.box, box)) {
                info.state = PerMeshletInfo::Undecided;
            }
        }
    }
}

void LightmapMaintainer::removeInstancesFromSet(std::set<bvh::MeshletInstanceId>& set,
                                                const std::vector<bvh::MeshletInstanceId>& sortedIds)
{
    for (auto it = set.begin(); it != set.end();) {
        if (std::binary_search(sortedIds.begin(), sortedIds.end(), *it)) {
            // erase returns the following element, so the iterator is advanced just in the other
            // branch; advancing it here as well would skip an id.
            it = set.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace vistrel::renderer::rl::gi::maplets
