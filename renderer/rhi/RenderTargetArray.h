#pragma once

// The render targets of one pass, indexed by an enumeration of N members.

#include "rhi/RenderTarget.h"
#include "rhi/Texture2D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vistrel::renderer::rhi {

class RenderExecutor;
class RenderTargetManager;

template <typename E, size_t N>
class RenderTargetArray {
public:
    virtual ~RenderTargetArray() = default;

    // The target's texture as a 2D texture; null when it is none.
    virtual std::shared_ptr<Texture2D> getTexture(E index) const
    {
        return std::dynamic_pointer_cast<Texture2D>(targets[static_cast<size_t>(index)].getTexture());
    }

    RenderTarget& operator[](E index) { return targets[static_cast<size_t>(index)]; }
    const RenderTarget& operator[](E index) const { return targets[static_cast<size_t>(index)]; }

    uint64_t count = N;
    std::array<RenderTarget, N> targets;
};

// Targets that come from a render target manager, which the array keeps alive.
template <typename E, size_t N>
class ManagerBackedRenderTargetArray : public RenderTargetArray<E, N> {
public:
    ManagerBackedRenderTargetArray(RenderExecutor& executorToUse, std::shared_ptr<RenderTargetManager> managerToUse)
        : executor(executorToUse)
        , manager(std::move(managerToUse))
    {
    }
    // Releases the targets before the manager: pooled references must not outlive it.
    ~ManagerBackedRenderTargetArray() override
    {
        this->targets = {};
        manager.reset();
    }

    RenderExecutor& executor;
    std::shared_ptr<RenderTargetManager> manager;
};

} // namespace vistrel::renderer::rhi
