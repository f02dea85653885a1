#pragma once

// The order of the records of the world file last loaded, so that a save writes them in that
// order again: the scene's managers hand their records in an order of their own (by light kind, by
// table slot), and a reader that takes records by their place would read another world. Records
// the loaded file did not hold follow in the order they are given. Render thread.

#include "world/file/WorldDataContainer.h"

#include <cstddef>
#include <map>

namespace vistrel::renderer::world {

class WorldFileOrder {
public:
    // Takes the order of the container's lists (a world just read from a file).
    void remember(const WorldDataContainer& container);
    // Puts each list of the container into the remembered order.
    void arrange(WorldDataContainer& container) const;

private:
    using Places = std::map<EntityId, std::size_t>;

    Places m_materials;
    Places m_modelDatas;
    Places m_modelEntities;
    Places m_lights;
    Places m_sounds;
    Places m_views;
};

} // namespace vistrel::renderer::world
