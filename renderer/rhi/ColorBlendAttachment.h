#pragma once

// The blend state of one colour target. The field order is that of Vulkan's per-attachment
// blend state.

#include "rhi/PipelineStateEnums.h"

#include <cstdint>

namespace vistrel::renderer::rhi {

struct ColorBlendAttachment {
    bool blendEnable = false;
    BlendFactor srcColorBlendFactor = BlendFactor::ONE;
    BlendFactor dstColorBlendFactor = BlendFactor::ZERO;
    BlendOperation colorBlendOp = BlendOperation::ADD;
    BlendFactor srcAlphaBlendFactor = BlendFactor::ONE;
    BlendFactor dstAlphaBlendFactor = BlendFactor::ZERO;
    BlendOperation alphaBlendOp = BlendOperation::ADD;
    ColorChannel colorWriteMask = ColorChannel::ALL;

    // Blending off, factors ONE/ZERO, operations ADD, write mask ALL.
    constexpr ColorBlendAttachment() noexcept = default;
    // Blending off with the given write mask.
    explicit constexpr ColorBlendAttachment(ColorChannel mask) noexcept
        : colorWriteMask(mask)
    {
    }
    // Blending on with separate colour and alpha settings.
    ColorBlendAttachment(BlendOperation colorOp, BlendOperation alphaOp, BlendFactor srcColor, BlendFactor dstColor,
                         BlendFactor srcAlpha, BlendFactor dstAlpha, ColorChannel mask) noexcept;
    // Blending on; colour and alpha use the same operation and factors.
    ColorBlendAttachment(BlendOperation op, BlendFactor src, BlendFactor dst, ColorChannel mask) noexcept;

    uint64_t getHash() const noexcept;
    bool operator==(const ColorBlendAttachment& other) const noexcept;
    bool operator!=(const ColorBlendAttachment& other) const noexcept { return !(*this == other); }

    // True when blending with this attachment reads the fragment's alpha (any factor is a
    // source alpha factor); blendEnable is not consulted.
    bool needsValidSourceAlpha() const noexcept;
    static bool containsSourceAlpha(BlendFactor factor) noexcept;
    // True when every bit of channels is in the write mask (NONE always answers true).
    bool isChannelSet(ColorChannel channels) const noexcept;
    bool isAnyChannelEnabled() const noexcept { return colorWriteMask != ColorChannel::NONE; }
};

} // namespace vistrel::renderer::rhi
