#include "rl/gi/HitAlbedoTable.h"

#include "rl/gi/HitAlbedo.h"

namespace vistrel::renderer::rl::gi {

bool HitAlbedoTable::update(const Words& albedo)
{
    std::vector<std::uint32_t> words(m_slots.size(), UnknownHitAlbedo);
    for (const auto& [id, word] : albedo) {
        const auto [slot, added] = m_slots.emplace(id, std::uint32_t(m_slots.size()));
        if (added) {
            words.push_back(UnknownHitAlbedo);
        }
        words[slot->second] = word;
    }
    if (words.empty()) {
        words.push_back(UnknownHitAlbedo);
    }
    if (words == m_words) {
        return false;
    }
    m_words = std::move(words);
    return true;
}

HitAlbedoTable::Words HitAlbedoTable::references() const
{
    Words references;
    references.reserve(m_slots.size());
    for (const auto& [id, slot] : m_slots) {
        references.emplace(id, slot + 1);
    }
    return references;
}

} // namespace vistrel::renderer::rl::gi
