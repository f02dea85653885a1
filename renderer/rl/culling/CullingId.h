#pragma once

// The handle of one view that is culled frame after frame (a render instance's camera, a shadow
// cascade, a mini map, a virtual camera): an index into the culling manager's culling data.
// Scene views and shadow views have separate index spaces, so the two kinds are distinct types.
// A default-constructed id names no registration (drawing with it draws everything unculled).

#include <cstdint>
#include <limits>

namespace vistrel::renderer::rl {

template <typename Kind>
struct CullingIndex {
    static constexpr std::uint64_t Invalid = std::numeric_limits<std::uint64_t>::max();

    constexpr CullingIndex() noexcept = default;
    constexpr explicit CullingIndex(std::uint64_t indexValue) noexcept
        : index(indexValue)
    {
    }

    constexpr bool operator==(const CullingIndex& other) const noexcept = default;
    constexpr auto operator<=>(const CullingIndex& other) const noexcept = default;

    std::uint64_t index = Invalid;
};

struct SceneCullingKind;
struct ShadowCullingKind;

using CullingId = CullingIndex<SceneCullingKind>;
using ShadowCullingId = CullingIndex<ShadowCullingKind>;

} // namespace vistrel::renderer::rl
