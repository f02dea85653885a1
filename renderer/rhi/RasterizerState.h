#pragma once

// Face culling, polygon offset (depth bias) and rasterizer discard of one draw.

#include "rhi/PipelineStateEnums.h"

#include <cstdint>

namespace vistrel::renderer::rhi {

// The back end only asks whether any of the three switches is set.
struct PolygonOffsetState {
    bool enabled = false;
    bool enabledSecond = false;
    bool enabledThird = false;
    // Multiplies the primitive's depth slope (depth-bias slope factor).
    float factor = 0.0f;
    // Constant depth offset (depth-bias constant factor).
    float units = 0.0f;

    constexpr PolygonOffsetState() noexcept = default;
    constexpr PolygonOffsetState(bool enable, float slopeFactor, float constantUnits) noexcept
        : enabled(enable)
        , factor(slopeFactor)
        , units(constantUnits)
    {
    }
    constexpr PolygonOffsetState(bool enable, bool enableSecond, bool enableThird, float slopeFactor,
                                 float constantUnits) noexcept
        : enabled(enable)
        , enabledSecond(enableSecond)
        , enabledThird(enableThird)
        , factor(slopeFactor)
        , units(constantUnits)
    {
    }

    bool isEnabled() const noexcept { return enabled || enabledSecond || enabledThird; }
    uint64_t getHash() const noexcept;
    bool operator==(const PolygonOffsetState& other) const noexcept = default;
};

struct RasterizerState {
    CullFaceMode cullFaceMode = CullFaceMode::BACK;
    PolygonOffsetState polygonOffset;
    DiscardState discardState = DiscardState::RASTERIZE;

    // Cull BACK, offset off, RASTERIZE.
    constexpr RasterizerState() noexcept = default;
    // The polygon mode is accepted and not stored.
    constexpr RasterizerState(CullFaceMode cull, const PolygonOffsetState& offset, DiscardState discard,
                              PolygonMode) noexcept
        : cullFaceMode(cull)
        , polygonOffset(offset)
        , discardState(discard)
    {
    }
    explicit constexpr RasterizerState(const PolygonOffsetState& offset) noexcept
        : polygonOffset(offset)
    {
    }
    constexpr RasterizerState(DiscardState discard, PolygonMode) noexcept
        : discardState(discard)
    {
    }
    explicit constexpr RasterizerState(PolygonMode) noexcept {}

    uint64_t getHash() const noexcept;
    bool operator==(const RasterizerState& other) const noexcept = default;
};

} // namespace vistrel::renderer::rhi
