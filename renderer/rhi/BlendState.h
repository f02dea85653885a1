#pragma once

// Colour blending and write masks of the five colour target slots of a draw call. The
// attachments at or beyond the count keep their default whenever an operation drops them.

#include "rhi/ColorBlendAttachment.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel::renderer::rhi {

struct BlendState {
    static constexpr size_t MaxAttachments = 5;

    // When engaged, the logic operation replaces blending for every target.
    std::optional<LogicOperation> logicOp;
    uint64_t numColorBlendAttachments = MaxAttachments;
    std::array<ColorBlendAttachment, MaxAttachments> attachments{};
    glm::vec4 blendConstants{0.0f};

    // No logic operation, count 5, default attachments, zero constants.
    BlendState() noexcept = default;
    // No logic operation, count 5, every attachment equal to attachment.
    BlendState(const ColorBlendAttachment& attachment, const glm::vec4& constants) noexcept;
    BlendState(const std::array<ColorBlendAttachment, MaxAttachments>& attachments,
               const glm::vec4& constants) noexcept;
    // Count = attachments.size(); throws std::out_of_range for more than five.
    BlendState(const std::vector<ColorBlendAttachment>& attachments, const glm::vec4& constants);
    // Logic operation engaged, count 0, default attachments, zero constants.
    explicit BlendState(LogicOperation op) noexcept;

    // Only lowers the count; dropped attachments return to the default.
    void setNumColorBlendAttachments(size_t count) noexcept;
    // Attachment index becomes the last counted one; throws std::out_of_range for index >= 5.
    void setColorBlendAttachment(size_t index, const ColorBlendAttachment& attachment);
    // Sets the write mask of all five attachments; the count is unchanged.
    void setColorMask(ColorChannel mask) noexcept;
    // Counts up to index (defaults in between) and sets its mask; throws std::out_of_range for index >= 5.
    void setColorMask(size_t index, ColorChannel mask);

    bool isAnyChannelEnabled() const noexcept;

    // Covers the logic operation with its engaged flag and all five attachments, because the
    // pipeline builder reads every attachment whatever the count.
    uint64_t getHash() const noexcept;
    bool operator==(const BlendState& other) const noexcept;
    bool operator!=(const BlendState& other) const noexcept { return !(*this == other); }
};

} // namespace vistrel::renderer::rhi
