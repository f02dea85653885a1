#pragma once

// The material table the tracers' faces name: a slot per material, in the order the table first
// saw them, holding the material's surface (HitAlbedo.h) as it is now: its albedo word, its two
// emission words, its two texel words, its transmission word and its water word, WordsPerSlot
// words a slot. A traced face holds its material's slot + 1 (its reference; UnknownHitAlbedo, 0,
// for a face of no known material),
// taken with each full build request, while the words follow every change of a material (its
// colours, or its albedo texture's mean once the texture has loaded or changed) without a new
// structure. Slots are never given to another material, so that structures built earlier keep
// naming theirs; the slot of a material that is gone holds an unknown surface. Render thread.

#include "rl/gi/HitAlbedo.h"

#include "world/entities/EntityId.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vistrel::renderer::rl::gi {

class HitAlbedoTable {
public:
    using Surfaces = std::unordered_map<world::EntityId, HitSurface>;
    using References = std::unordered_map<world::EntityId, std::uint32_t>;
    static constexpr std::uint32_t WordsPerSlot = 7;
    // Marks the reference of a material whose hits take their texels (its texel words are known):
    // the tracers keep such faces' texture coordinates. A face's own reference is without it.
    static constexpr std::uint32_t TexturedReference = 0x80000000u;

    // Takes the scene's materials' surfaces by id: materials seen for the first time get the next
    // slots. Whether a slot's words changed (or slots were added).
    bool update(const Surfaces& surfaces);
    // Each known material's reference (slot + 1, with TexturedReference where its texels count) by
    // id.
    References references() const;
    // The words, slot by slot; never empty (a table without materials holds one unknown slot).
    const std::vector<std::uint32_t>& words() const noexcept { return m_words; }

private:
    std::unordered_map<world::EntityId, std::uint32_t> m_slots;
    std::vector<std::uint32_t> m_words = std::vector<std::uint32_t>(WordsPerSlot, 0u);
};

} // namespace vistrel::renderer::rl::gi
