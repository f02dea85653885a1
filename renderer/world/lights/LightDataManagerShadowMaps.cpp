// LightDataManagerBase: the shadow-map slots of one light type, their ranking, the per-frame
// budget of stale shadow maps and the index and matrix tables.
#include "world/lights/LightDataManagerBase.h"

#include "foundation/math/MathUtils.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace vistrel::renderer::world {

// Sets the number of slots to count, taking 0 as 1. Without exact, some spare slots are tolerated,
// so a small drop in the light count does not remake the texture: with 10 slots, a request for 5
// keeps them all, while a request for 4 leaves 10 - 4 = 6 spare and shrinks.
void LightDataManagerBase::allocateShadowmapCount(unsigned count, unsigned resolution, bool exact)
{
    const unsigned n = count == 0 ? 1 : count;
    // Two hemispherical lights share one cube of six faces.
    const unsigned units = m_lightType == LightType::Hemispherical ? (n + 1) / 2 : n;
    const unsigned current = m_allocatedShadowmapCount;
    // The test current < n comes first, so the unsigned subtraction after it cannot wrap round.
    const bool reallocate = exact ? current != n : (current < n || current - n >= 6);
    if (reallocate) {
        // Units size the texture, slots size the tables: 5 hemispherical lights need (5 + 1) / 2 =
        // 3 cubes but still get 5 slots and 5 matrices.
        initShadowMapTexture(units, resolution);
        setAllocatedShadowmapCount(n);
    }
}

void LightDataManagerBase::setAllocatedShadowmapCount(unsigned count)
{
    if (count == m_allocatedShadowmapCount) {
        return;
    }
    m_allocatedShadowmapCount = count;
    m_shadowMatrices.resize(count, glm::mat4(0.0f));
    m_freeShadowmapSlots.clear();
    // The free set starts out full; the loop over the lights then takes out the slots that are
    // still held.
    for (unsigned slot = 0; slot < count; ++slot) {
        m_freeShadowmapSlots.insert(static_cast<std::uint16_t>(slot));
    }
    for (const LightDistanceIndex& entry : m_sortedLights) {
        const auto& light = getSortedLight(entry);
        if (!light || light->getShadowMapIndex() == Light::NO_SHADOW_MAP) {
            continue;
        }
        if (light->getShadowMapIndex() >= count) {
            light->setShadowMapIndex(Light::NO_SHADOW_MAP);
        } else {
            m_freeShadowmapSlots.erase(light->getShadowMapIndex());
            // The light keeps its slot, but allocateShadowmapCount has just set up the texture for
            // another count, so the map has to be drawn again.
            light->invalidateShadowMap();
        }
    }
}

// Ranks the lights for the camera and moves the slots to the first m_allocatedShadowmapCount of
// them. It counts the ranked lights that have no slot, takes slots from the back of the list for
// those that the free set cannot cover, then hands out free slots from the front.
void LightDataManagerBase::updateSortedLights(const glm::vec3& cameraPosition)
{
    for (LightDistanceIndex& entry : m_sortedLights) {
        if (const auto& light = getSortedLight(entry)) {
            // Distance is measured in light radii, so size counts as well as nearness: 20 units
            // away with radius 10 gives 2, 6 units away with radius 2 gives 3.
            entry.distance =
                glm::distance(light->getPosition(), cameraPosition) / light->getAdjustedRadiusIfAvailable();
        }
    }
    std::sort(m_sortedLights.begin(), m_sortedLights.end());
    const std::size_t ranked = std::min<std::size_t>(m_allocatedShadowmapCount, m_sortedLights.size());
    long missing = 0;
    for (std::size_t k = 0; k < ranked; ++k) {
        const auto& light = getSortedLight(m_sortedLights[k]);
        missing += light && light->getShadowMapIndex() == Light::NO_SHADOW_MAP ? 1 : 0;
    }
    // With 4 slots, all held, and one ranked light without a slot, the shortfall is 1 - 0 = 1.
    // While each slot is either free or held by a listed light, the shortfall cannot exceed the
    // number of holders below the ranked part, so the walk from the back ends before it takes a
    // ranked light's slot.
    long shortfall = missing - static_cast<long>(m_freeShadowmapSlots.size());
    for (std::size_t k = m_sortedLights.size(); k > 0 && shortfall > 0; --k) {
        const auto& light = getSortedLight(m_sortedLights[k - 1]);
        if (light && light->getShadowMapIndex() != Light::NO_SHADOW_MAP) {
            removeShadowMap(light);
            --shortfall;
        }
    }
    for (std::size_t k = 0; k < ranked && !m_freeShadowmapSlots.empty(); ++k) {
        const auto& light = getSortedLight(m_sortedLights[k]);
        if (light && light->getShadowMapIndex() == Light::NO_SHADOW_MAP) {
            // Only the light learns of its slot here. The index table gets it when
            // updateShadowMapAssignment queues the map, so the new slot is not published before
            // its map is due to be drawn.
            light->setShadowMapIndex(*m_freeShadowmapSlots.begin());
            m_freeShadowmapSlots.erase(m_freeShadowmapSlots.begin());
        }
    }
}

void LightDataManagerBase::removeShadowMap(const std::shared_ptr<Light>& light)
{
    if (!light || light->getLightIndex() == Light::INVALID_LIGHT_INDEX) {
        return;
    }
    if (light->getShadowMapIndex() != Light::NO_SHADOW_MAP) {
        // The slot goes back to the free set before setShadowMapIndex overwrites it on the light;
        // after that its number would be lost.
        m_freeShadowmapSlots.insert(light->getShadowMapIndex());
    }
    light->invalidateShadowMap();
    setShadowMapIndex(light, Light::NO_SHADOW_MAP);
}

// Spends the budget of map renders in two passes and returns what is left. Stale maps come first,
// in rank order, and those that find no budget are counted as pending. Maps that are current but
// may show moved objects then share the remainder by chance.
int LightDataManagerBase::updateShadowMapAssignment(int budget, bool dynamicObjectsMoved, IShadowMapQueue& queue,
                                                    const Frustum* frustum)
{
    m_pendingShadowmapUpdates = 0;
    m_dynamicShadowCandidates.clear();
    if (m_sortedLights.empty() || m_allocatedShadowmapCount == 0) {
        m_occupiedShadowmapCount = 0;
        return budget;
    }
    const auto render = [&](const std::shared_ptr<Light>& light) {
        // The map is drawn this frame with the light's camera, and the lighting reads it with the
        // matrix taken below: both follow where the light stands now.
        light->updateCameraMatrices();
        queue.enqueueLightForShadowmapRendering(light);
        light->setShadowMapIsUpToDate(true);
        setShadowMapIndex(light, light->getShadowMapIndex());
        --budget;
    };
    std::uint32_t holders = 0;
    for (std::size_t k = 0; k < m_sortedLights.size() && holders < m_allocatedShadowmapCount; ++k) {
        const auto& light = getSortedLight(m_sortedLights[k]);
        if (!light || light->getShadowMapIndex() == Light::NO_SHADOW_MAP) {
            continue;
        }
        ++holders;
        if (!light->isShadowMapUpToDate()) {
            if (budget > 0) {
                render(light);
            } else {
                ++m_pendingShadowmapUpdates;
            }
        } else if (dynamicObjectsMoved && light->getSeesDynamicObjects()
                   && !(frustum != nullptr && frustum->cullBox(light->getBoundingBox(1.0f)))) {
            // Positions in m_sortedLights are stored, not lights, so the list must keep its order
            // until the second pass has read them.
            m_dynamicShadowCandidates.push_back(k);
        }
    }
    if (!m_dynamicShadowCandidates.empty() && budget != 0) {
        // Each candidate is drawn with the chance budget / candidates: 2 renders for 8 candidates
        // give 0.25, which spreads the redraws over the lights from frame to frame instead of
        // favouring the front ranks. 6 renders for 3 candidates give 2, so all three are drawn.
        const float p = static_cast<float>(budget) / static_cast<float>(m_dynamicShadowCandidates.size());
        for (std::size_t k : m_dynamicShadowCandidates) {
            if (budget == 0) {
                break;
            }
            if (util::math::Random<float>(0.0f, 1.0f) < p) {
                render(getSortedLight(m_sortedLights[k]));
            } else {
                ++m_pendingShadowmapUpdates;
            }
        }
    }
    m_occupiedShadowmapCount = holders;
    return budget;
}

// Keeps the light, the index table and the matrix table in step. The matrix is taken from the
// light as it stands, so updateCameraMatrices has to run before this if the light has moved.
void LightDataManagerBase::setShadowMapIndex(const std::shared_ptr<Light>& light, std::uint16_t slot)
{
    if (!light || light->getLightIndex() == Light::INVALID_LIGHT_INDEX) {
        return;
    }
    light->setShadowMapIndex(slot);
    const std::size_t index = light->getLightIndex();
    if (index >= m_shadowMapIndices.size()) {
        m_shadowMapIndices.resize(index + 1, 65535u);
    }
    m_shadowMapIndices[index] = slot;
    m_shadowMapIndicesDirtyBegin =
        std::min<std::uint32_t>(m_shadowMapIndicesDirtyBegin, static_cast<std::uint32_t>(index));
    // The end is exclusive: a change at light index 5 moves it to at least 6.
    m_shadowMapIndicesDirtyEnd =
        std::max<std::uint32_t>(m_shadowMapIndicesDirtyEnd, static_cast<std::uint32_t>(index + 1));
    if (slot != Light::NO_SHADOW_MAP && slot < m_shadowMatrices.size()) {
        m_shadowMatrices[slot] = light->getShadowMapMatrix();
    }
}

// The light must not be null, since it is dereferenced before setShadowMapIndex makes its own
// check.
void LightDataManagerBase::setLightsShadowMapIndexAsRendered(const std::shared_ptr<Light>& light)
{
    light->setShadowMapIsUpToDate(true);
    setShadowMapIndex(light, light->getShadowMapIndex());
}

// Slots are not returned to the free set. The maps only become stale, and
// updateShadowMapAssignment redraws them as its budget allows.
void LightDataManagerBase::invalidateShadowMaps()
{
    for (const LightDistanceIndex& entry : m_sortedLights) {
        const auto& light = getSortedLight(entry);
        if (light && light->isShadowMapUpToDate()) {
            light->invalidateShadowMap();
        }
    }
}

void LightDataManagerBase::updateAllShadowMapIndices()
{
    m_shadowMapIndices.assign(m_lightSlots.items.size(), 65535u);
    for (std::size_t slot = 0; slot < m_lightSlots.items.size(); ++slot) {
        const auto& light = m_lightSlots.items[slot];
        // A light that holds a slot with a stale map stays at the filler 65535 until its map is
        // rendered and setShadowMapIndex enters the slot.
        if (light && light->isShadowMapUpToDate()) {
            m_shadowMapIndices[slot] = light->getShadowMapIndex();
        }
    }
    m_shadowMapIndicesDirtyBegin = 0;
    m_shadowMapIndicesDirtyEnd = 0;
}

} // namespace vistrel::renderer::world
