#include "world/file/WorldFileOrder.h"

#include <algorithm>

namespace vistrel::renderer::world {

namespace {

EntityId idOf(const Material& material)
{
    return material.getMaterialId();
}
EntityId idOf(const Entity& entity)
{
    return entity.getEntityId();
}
EntityId idOf(const ModelData& model)
{
    return model.getEntityId();
}
EntityId idOf(const sound::SoundSourceParams& sound)
{
    return sound.id;
}

template <typename T>
void remember(std::map<EntityId, std::size_t>& places, const std::vector<std::shared_ptr<T>>& list)
{
    places.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        places.emplace(idOf(*list[i]), i);
    }
}

template <typename T>
std::vector<std::shared_ptr<T>> arranged(const std::map<EntityId, std::size_t>& places,
                                         std::vector<std::shared_ptr<T>> list)
{
    const auto place = [&places](const std::shared_ptr<T>& record) {
        const auto found = places.find(idOf(*record));
        return found == places.end() ? places.size() : found->second;
    };
    std::stable_sort(list.begin(), list.end(), [&place](const auto& a, const auto& b) { return place(a) < place(b); });
    return list;
}

} // namespace

void WorldFileOrder::remember(const WorldDataContainer& container)
{
    world::remember(m_materials, container.getMaterials());
    world::remember(m_modelDatas, container.getModelDatas());
    world::remember(m_modelEntities, container.getModelEntities());
    world::remember(m_lights, container.getLights());
    world::remember(m_sounds, container.getSounds());
    world::remember(m_views, container.getViews());
}

void WorldFileOrder::arrange(WorldDataContainer& container) const
{
    container.addMaterials(arranged(m_materials, container.getMaterials()));
    container.addModelDatas(arranged(m_modelDatas, container.getModelDatas()));
    container.addModelEntites(arranged(m_modelEntities, container.getModelEntities()));
    container.addLights(arranged(m_lights, container.getLights()));
    container.addSounds(arranged(m_sounds, container.getSounds()));
    container.addViews(arranged(m_views, container.getViews()));
}

} // namespace vistrel::renderer::world
