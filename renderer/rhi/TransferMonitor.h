#pragma once

// Observes the completion of a waitable transfer; attached by the executor when it runs one.

#include <chrono>
#include <cstdint>

namespace vistrel::renderer::rhi {

enum class TransferState : uint32_t { NOT_FINISHED = 0, FINISHED = 1, FAILED = 2 };

class TransferMonitor {
public:
    virtual ~TransferMonitor() = default;
    // A zero time-out only polls; otherwise waits up to the time-out.
    virtual TransferState wait(std::chrono::nanoseconds timeout) = 0;
};

} // namespace vistrel::renderer::rhi
