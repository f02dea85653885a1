#pragma once

// One world's materials, model data, instances, lights, sound sources and favourite views as
// lists of shared pointers, bound to the world's time of day: what a world file is written from
// and read into, and what `World::loadWorld` takes. Lives for one save or one load.

#include "sound/SoundSourceParams.h"
#include "world/lights/Light.h"
#include "world/materials/Material.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"
#include "world/time/TimeOfDay.h"
#include "world/views/ViewEntity.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vistrel::renderer::world {

class WorldDataContainer {
public:
    explicit WorldDataContainer(TimeOfDay& timeOfDay)
        : m_timeOfDay(timeOfDay)
    {
    }
    WorldDataContainer(const WorldDataContainer&) = delete;
    WorldDataContainer(WorldDataContainer&&) = default;
    WorldDataContainer& operator=(const WorldDataContainer&) = delete;

    // Each replaces its list by the given one without its null entries.
    void addMaterials(const std::vector<MaterialPtr>& list) { assign(m_materials, list); }
    void addModelDatas(const std::vector<std::shared_ptr<ModelData>>& list) { assign(m_modelDatas, list); }
    void addModelEntites(const std::vector<std::shared_ptr<ModelEntity>>& list) { assign(m_modelEntities, list); }
    void addLights(const std::vector<std::shared_ptr<Light>>& list) { assign(m_lights, list); }
    void addViews(const std::vector<std::shared_ptr<ViewEntity>>& list) { assign(m_views, list); }
    void addSounds(const std::vector<std::shared_ptr<sound::SoundSourceParams>>& list) { assign(m_sounds, list); }

    const std::vector<MaterialPtr>& getMaterials() const noexcept { return m_materials; }
    const std::vector<std::shared_ptr<ModelData>>& getModelDatas() const noexcept { return m_modelDatas; }
    const std::vector<std::shared_ptr<ModelEntity>>& getModelEntities() const noexcept { return m_modelEntities; }
    const std::vector<std::shared_ptr<Light>>& getLights() const noexcept { return m_lights; }
    const std::vector<std::shared_ptr<ViewEntity>>& getViews() const noexcept { return m_views; }
    const std::vector<std::shared_ptr<sound::SoundSourceParams>>& getSounds() const noexcept { return m_sounds; }
    TimeOfDay& getTimeOfDay() const noexcept { return m_timeOfDay; }

private:
    template <typename T>
    static void assign(std::vector<std::shared_ptr<T>>& target, const std::vector<std::shared_ptr<T>>& list)
    {
        target.clear();
        std::copy_if(list.begin(), list.end(), std::back_inserter(target), [](const auto& p) { return p != nullptr; });
    }

    TimeOfDay& m_timeOfDay;
    std::vector<MaterialPtr> m_materials;
    std::vector<std::shared_ptr<ModelData>> m_modelDatas;
    std::vector<std::shared_ptr<ModelEntity>> m_modelEntities;
    std::vector<std::shared_ptr<Light>> m_lights;
    std::vector<std::shared_ptr<sound::SoundSourceParams>> m_sounds;
    std::vector<std::shared_ptr<ViewEntity>> m_views;
};

} // namespace vistrel::renderer::world
