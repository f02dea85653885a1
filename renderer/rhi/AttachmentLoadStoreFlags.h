#pragma once

// The load and store behaviour of one render-target slot of a draw call.

#include "rhi/RenderTarget.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <utility>
#include <variant>

namespace vistrel::renderer::rhi {

// Every value above 2 acts as DONT_CARE.
enum class AttachmentLoadOp : uint32_t { LOAD = 0, CLEAR = 1, DONT_CARE = 2 };
// Every value other than 0 acts as DONT_CARE.
enum class AttachmentStoreOp : uint32_t { STORE = 0, DONT_CARE = 1 };

struct AttachmentLoadStoreFlags {
    AttachmentLoadOp loadOp = AttachmentLoadOp::LOAD;
    AttachmentStoreOp storeOp = AttachmentStoreOp::STORE;
    AttachmentLoadOp stencilLoadOp = AttachmentLoadOp::LOAD;
    AttachmentStoreOp stencilStoreOp = AttachmentStoreOp::STORE;
    // No clear value, a clear colour, or clear depth and stencil.
    std::variant<std::monostate, glm::vec4, std::pair<float, int>> clearValue;
};

// The argument type of the variadic target setters.
struct RenderTargetWithFlags {
    const RenderTarget& target;
    AttachmentLoadStoreFlags flags;
};

} // namespace vistrel::renderer::rhi
