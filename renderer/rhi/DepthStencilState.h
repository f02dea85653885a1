/*
 * Plain value types for the depth and stencil part of a pipeline, built up from per-face stencil
 * operations to a combined state. Each struct pairs a hash over all its fields with a defaulted
 * member-by-member comparison, so a state can serve as a lookup key. Default construction gives
 * depth testing and writing on and stencil off.
 */
#pragma once

// Depth test and write, and two-sided stencil, of one draw.

#include "rhi/PipelineStateEnums.h"

#include <cstdint>

namespace vistrel::renderer::rhi {

struct DepthState {
    bool depthTestEnable = true;
    // Suits a depth buffer in which nearer is smaller. Geometry drawn into the reversed buffer
    // takes its state from GetGeometryWriteDepthState instead.
    CompareOperator depthCompareOp = CompareOperator::LESS;
    bool depthWriteEnable = true;

    constexpr DepthState() noexcept = default;
    constexpr DepthState(bool testEnable, CompareOperator op, bool writeEnable) noexcept
        : depthTestEnable(testEnable)
        , depthCompareOp(op)
        , depthWriteEnable(writeEnable)
    {
    }

    // Must cover the same fields as operator==. The comparison picks up a new member by itself,
    // the hash does not.
    uint64_t getHash() const noexcept;
    bool operator==(const DepthState& other) const noexcept = default;
};

// The depth state of scene geometry in the reversed depth buffer.
DepthState GetGeometryWriteDepthState(bool writeDepth) noexcept;

// What one face does with the stencil buffer. The defaults change nothing: the comparison passes
// for every fragment and all three outcomes keep the stored value.
struct StencilOperationState {
    StencilOperation failOp = StencilOperation::KEEP;
    StencilOperation passOp = StencilOperation::KEEP;
    StencilOperation depthFailOp = StencilOperation::KEEP;
    CompareOperator compareOp = CompareOperator::ALWAYS;
    uint32_t compareMask = 0xFFFFFFFFu;
    uint32_t writeMask = 0xFFFFFFFFu;
    // Part of both the hash and the comparison, so two states that differ only in their reference
    // value count as different.
    uint32_t reference = 0;

    constexpr StencilOperationState() noexcept = default;
    constexpr StencilOperationState(StencilOperation fail, StencilOperation pass, StencilOperation depthFail,
                                    CompareOperator compare, uint32_t compareMaskValue, uint32_t writeMaskValue,
                                    uint32_t referenceValue) noexcept
        : failOp(fail)
        , passOp(pass)
        , depthFailOp(depthFail)
        , compareOp(compare)
        , compareMask(compareMaskValue)
        , writeMask(writeMaskValue)
        , reference(referenceValue)
    {
    }

    uint64_t getHash() const noexcept;
    bool operator==(const StencilOperationState& other) const noexcept = default;
};

// With the test off, front and back still take part in equality: two disabled states with
// different face operations are unequal.
struct StencilState {
    bool stencilTestEnable = false;
    StencilOperationState front;
    StencilOperationState back;

    constexpr StencilState() noexcept = default;
    // Front and back both equal to both.
    constexpr StencilState(bool testEnable, const StencilOperationState& both) noexcept
        : stencilTestEnable(testEnable)
        , front(both)
        , back(both)
    {
    }
    // Stencil test on.
    constexpr StencilState(const StencilOperationState& frontFace, const StencilOperationState& backFace) noexcept
        : stencilTestEnable(true)
        , front(frontFace)
        , back(backFace)
    {
    }

    uint64_t getHash() const noexcept;
    bool operator==(const StencilState& other) const noexcept = default;
};

struct DepthStencilState {
    DepthState depth;
    StencilState stencil;

    constexpr DepthStencilState() noexcept = default;
    constexpr DepthStencilState(const DepthState& depthState, const StencilState& stencilState) noexcept
        : depth(depthState)
        , stencil(stencilState)
    {
    }

    // Replaces the whole depth half and leaves the stencil half as it was; setStencilState does
    // the reverse.
    void setDepthState(const DepthState& depthState) noexcept { depth = depthState; }
    void setStencilState(const StencilState& stencilState) noexcept { stencil = stencilState; }

    uint64_t getHash() const noexcept;
    bool operator==(const DepthStencilState& other) const noexcept = default;
};

} // namespace vistrel::renderer::rhi
