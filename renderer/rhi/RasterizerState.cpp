#include "rhi/RasterizerState.h"

#include "rhi/HashCombine.h"

namespace vistrel::renderer::rhi {

uint64_t PolygonOffsetState::getHash() const noexcept
{
    uint64_t hash = static_cast<uint64_t>(enabled);
    hash = hashCombine(hash, static_cast<uint64_t>(enabledSecond));
    hash = hashCombine(hash, static_cast<uint64_t>(enabledThird));
    hash = hashCombine(hash, hashValueOfFloat(factor));
    return hashCombine(hash, hashValueOfFloat(units));
}

uint64_t RasterizerState::getHash() const noexcept
{
    uint64_t hash = static_cast<uint64_t>(cullFaceMode);
    hash = hashCombine(hash, polygonOffset.getHash());
    hash = hashCombine(hash, static_cast<uint64_t>(discardState));
    return hashCombine(hash, 0);
}

} // namespace vistrel::renderer::rhi
