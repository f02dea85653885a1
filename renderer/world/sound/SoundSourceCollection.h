#pragma once

// The world's sound sources as the application last described them, keyed by entity id. The
// sound system takes them over from here once it exists; until then the sources are kept as
// records only (nothing is heard). Any thread: one mutex guards the map.

#include "world/entities/EntityId.h"
#include "world/file/SoundSourceParams.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace vistrel::renderer::world {

class SoundSourceCollection {
public:
    // The record with its limits applied: volume at most 100, distances of at least 0.1, the
    // largest distance at most 100.
    static sound::SoundSourceParams clamped(sound::SoundSourceParams params);

    bool exists(EntityId id) const;
    // False when the id exists (the record is kept).
    bool add(const sound::SoundSourceParams& params);
    // False when the id does not exist. `fileFound` false: the record is kept all the same.
    bool update(const sound::SoundSourceParams& params, bool fileFound);
    bool remove(EntityId id);
    void removeAll();
    std::optional<sound::SoundSourceParams> find(EntityId id) const;
    // Every source, in the order of their ids.
    std::vector<sound::SoundSourceParams> all() const;

private:
    mutable std::mutex m_mutex;
    std::map<EntityId, sound::SoundSourceParams> m_sources;
};

} // namespace vistrel::renderer::world
