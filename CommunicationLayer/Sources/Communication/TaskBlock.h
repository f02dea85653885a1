#pragma once

#include "SharedMemoryHandlers/IPayload.h"

#include <memory>
#include <string>
#include <utility>

namespace Vistrel {

// One queued task: its type name and its payload (null for a task without payload).
class TaskBlock {
public:
    TaskBlock() = default;
    TaskBlock(std::string type, std::unique_ptr<IPayload> payload)
        : m_type(std::move(type))
        , m_payload(std::move(payload))
    {
    }

    const std::string& getType() const noexcept { return m_type; }
    // Moves the payload out.
    std::unique_ptr<IPayload> getData() noexcept { return std::move(m_payload); }

private:
    std::string m_type;
    std::unique_ptr<IPayload> m_payload;
};

} // namespace Vistrel
