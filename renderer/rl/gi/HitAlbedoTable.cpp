/*
 * Gives each material a slot of words that stays its own; update() rewrites the words, and
 * references() reads the textured mark back from them, so it reflects the last update().
 */
#include "rl/gi/HitAlbedoTable.h"

#include <algorithm>

namespace vistrel::renderer::rl::gi {

bool HitAlbedoTable::update(const Surfaces& surfaces)
{
    for (const auto& entry : surfaces) {
        m_slots.emplace(entry.first, std::uint32_t(m_slots.size()));
    }
    // Built afresh from zeros, so a known material missing from `surfaces` keeps its slot but
    // reads as unknown.
    std::vector<std::uint32_t> words(std::max<size_t>(m_slots.size(), 1) * WordsPerSlot, 0u);
    for (const auto& [id, surface] : surfaces) {
        std::uint32_t* slot = &words[size_t(m_slots.at(id)) * WordsPerSlot];
        slot[0] = surface.albedo;
        slot[1] = surface.emission[0];
        slot[2] = surface.emission[1];
        slot[3] = surface.texel[0];
        slot[4] = surface.texel[1];
        slot[5] = surface.transmission;
        slot[6] = surface.water;
    }
    if (words == m_words) {
        return false;
    }
    m_words = std::move(words);
    return true;
}

HitAlbedoTable::References HitAlbedoTable::references() const
{
    References references;
    references.reserve(m_slots.size());
    for (const auto& [id, slot] : m_slots) {
        const bool textured = (m_words[size_t(slot) * WordsPerSlot + 3] & KnownHitAlbedo) != 0;
        // Slot 4 gives 5, or 0x80000005 when textured.
        references.emplace(id, (slot + 1) | (textured ? TexturedReference : 0u));
    }
    return references;
}

} // namespace vistrel::renderer::rl::gi
