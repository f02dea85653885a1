#pragma once

// The material table the tracers' faces name: a slot per material, in the order the table first
// saw them, holding the material's albedo word (HitAlbedo.h) as it is now. A traced face holds
// its material's slot + 1 (its reference; UnknownHitAlbedo, 0, for a face of no known material),
// taken with each full build request, while the words follow every change of a material (its
// colours, or its albedo texture's mean once the texture has loaded or changed) without a new
// structure. Slots are never given to another material, so that structures built earlier keep
// naming theirs; the slot of a material that is gone holds UnknownHitAlbedo. Render thread.

#include "world/entities/EntityId.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::rl::gi {

class HitAlbedoTable {
public:
    using Words = std::unordered_map<world::EntityId, std::uint32_t>;

    // Takes the scene's materials' albedo words by id: materials seen for the first time get the
    // next slots. Whether a slot's word changed (or slots were added).
    bool update(const Words& albedo);
    // Each known material's reference (slot + 1) by id.
    Words references() const;
    // The words by slot; never empty (a table without materials holds one UnknownHitAlbedo).
    const std::vector<std::uint32_t>& words() const noexcept { return m_words; }

private:
    std::unordered_map<world::EntityId, std::uint32_t> m_slots;
    std::vector<std::uint32_t> m_words{0u};
};

} // namespace vistrel::renderer::rl::gi
